/*
 * Makes four review presenters over one sample Mac. The first two use the real services; the other
 * two use copies whose measuring, and for one also the volume's space, is replaced by made-up
 * answers. The choices are written into the model before any presenter is made, and m_gate holds
 * back one measuring until the destructor opens it.
 */
#include "GalleryDataReview.h"

#include "app/AppWiring.h"
#include "model/QuillmossModel.h"
#include "rollback/RollbackCenter.h"

#include <QDir>
#include <QHash>

using namespace quillmoss;

namespace {

constexpr qint64 GB = 1'000'000'000;

} // namespace

GalleryDataReview::GalleryDataReview()
{
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    QuillmossModel &model = wiring.model();
    const RollbackCenter::Store &store = wiring.rollback().store();
    // A store that has kept something, so the volume it lies on can be asked for its room.
    QDir().mkpath(store.store.backupsRoot());
    const DataBackupReviewPresenter::Services real = DataBackupReviewPresenter::over(model, store.store, store.data);
    model.setDataBackupExcludedIDs({QStringLiteral("com.example.chatter")});
    model.setDataBackupIDs({QStringLiteral("com.example.notekeeper")});
    m_reviewing = std::make_unique<DataBackupReviewPresenter>(real, false);
    m_choosing = std::make_unique<DataBackupReviewPresenter>(real, true);

    // The sample's apps with more data than it keeps, on a volume with little room to spare.
    QHash<QString, DataBackup::Measure> figures;
    // Handed out in the model's order to apps with a managed source: the first gets 900 MB, the
    // second 6 GB. An app past the seventh has no figure and measures as a default Measure.
    const qint64 sizes[] = {900'000'000, 6 * GB, 3'200'000'000, 2'400'000'000, 48'000'000, 0, 0};
    qsizetype next = 0;
    for (const AppRecord &record : model.records()) {
        if (record.hasManagedSource() && next < qsizetype(std::size(sizes)))
            figures.insert(record.id(), {sizes[next++], 1200});
    }
    DataBackupReviewPresenter::Services large = real;
    // Captures the table by value, because the presenter may measure after the constructor has
    // returned.
    large.measure = [figures](const QString &, const QString &, const QString &id) { return figures.value(id); };
    large.space = []() -> QCoro::Task<std::optional<DataBackup::Space>> {
        co_return DataBackup::Space{.spare = 4 * GB, .free = 5 * GB, .capacity = 500 * GB, .clones = false};
    };
    m_large = std::make_unique<DataBackupReviewPresenter>(large, false);

    DataBackupReviewPresenter::Services held = real;
    // Counts calls: the first sees 0 and returns at once, the second sees 1 and waits at the gate.
    // The lambda shares ownership of the gate and the counter, so both outlive a walk that ends
    // late.
    auto walks = std::make_shared<std::atomic<int>>(0);
    held.measure = [gate = m_gate, walks](const QString &, const QString &, const QString &) {
        if (walks->fetch_add(1) > 0)
            gate->acquire();
        return DataBackup::Measure{};
    };
    m_measuring = std::make_unique<DataBackupReviewPresenter>(held, false);
}

GalleryDataReview::~GalleryDataReview()
{
    // The presenter goes before the gate opens, so a walk that is let go finds no review left to
    // update.
    m_measuring.reset();
    // The held walk ends, and with it the measuring that nobody reads any more.
    m_gate->release(64);
}

QVariantMap GalleryDataReview::initial() const
{
    // The four are made together or not at all, so testing one is enough.
    if (!m_reviewing)
        return {};
    return {{QStringLiteral("reviewing"), QVariant::fromValue<QObject *>(m_reviewing.get())},
            {QStringLiteral("choosing"), QVariant::fromValue<QObject *>(m_choosing.get())},
            {QStringLiteral("large"), QVariant::fromValue<QObject *>(m_large.get())},
            {QStringLiteral("measuring"), QVariant::fromValue<QObject *>(m_measuring.get())}};
}
