/*
 * Sets the stage for tests that show the data review in QML: three listed apps, a review whose
 * walks are held by a semaphore, and a harness to load and render the item. A test asks for a held
 * review, shows it, and releases one permit for each app it wants measured. TearDown lets go of
 * whatever is still waiting.
 */
#pragma once

#include "BackupsFixture.h"
#include "FoundationHarness.h"

#include "ui/backups/DataBackupReviewPresenter.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>

#include <memory>

namespace quillmoss::test {

inline constexpr qint64 GB = 1'000'000'000;

class DataReviewViews : public BackupsFixture
{
protected:
    // A review of three sparkle apps whose walks wait for `gate`, on a volume with 1 GB spare.
    std::unique_ptr<DataBackupReviewPresenter> heldReview(bool choosing)
    {
        return std::make_unique<DataBackupReviewPresenter>(
            DataBackupReviewPresenter::Services{
                .model = *model,
                .storeRoot = [this] { return root(); },
                .measure =
                    [gate = gate](const QString &, const QString &, const QString &id) {
                        // Blocks the walk's thread, not the test's, so the view can be looked at
                        // between two apps.
                        gate->acquire();
                        // One app with 3 GB and two with none, so a finished review has one row
                        // and a total above the 1 GB the volume can spare.
                        return DataBackup::Measure{.bytes = id.endsWith(u"one") ? 3 * GB : 0, .files = 10};
                    },
                .space = []() -> QCoro::Task<std::optional<DataBackup::Space>> {
                    co_return DataBackup::Space{.spare = GB, .free = GB, .capacity = 100 * GB, .clones = false};
                }},
            choosing);
    }

    static QQuickItem *find(QQuickItem &root, const QString &name) { return findNamedItem(root, name, true); }

    // Saves a picture of the item's window, but only when the environment names a folder; an
    // ordinary run writes nothing.
    void keep(QQuickItem &root, const char *name)
    {
        const QString folder = qEnvironmentVariable("QUILLMOSS_SCREENSHOTS");
        if (!folder.isEmpty())
            root.window()->grabWindow().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }

    void SetUp() override
    {
        QList<AppRecord> records;
        for (const char *id : {"com.acme.one", "com.acme.two", "com.acme.three"})
            records.append(makeRecord(QString::fromLatin1(id)));
        list(records);
    }

    void TearDown() override
    {
        // More permits than there are apps, so a walk still blocked after a failed assertion can
        // end.
        gate->release(16);
        BackupsFixture::TearDown();
    }

    // Each measure lambda takes its own share, so a late walk still has a live semaphore to wait
    // on.
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    FoundationHarness harness;
};

} // namespace quillmoss::test
