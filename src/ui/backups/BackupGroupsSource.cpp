#include "ui/backups/BackupGroupsSource.h"

#include "backups/BackupState.h"
#include "backups/RollbackStore.h"
#include "core/Async.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

namespace quillmoss {

BackupGroupsSource::BackupGroupsSource(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.backupState, &BackupState::revisionChanged, this, &BackupGroupsSource::rebuild);
    connect(&m_services.model, &QuillmossModel::recordsChanged, this, &BackupGroupsSource::rebuild);
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QString::fromUtf16(RollbackStore::locationKey))
            rebuild();
    });
}

BackupGroupsSource::~BackupGroupsSource() = default;

QString BackupGroupsSource::driveName(const QString &location)
{
    if (std::optional<QString> volume = RollbackStore::volumeName(location))
        return *volume;
    return QFileInfo(location).fileName();
}

void BackupGroupsSource::rebuild()
{
    const RollbackStore &store = m_services.store;
    const QString root = store.availableBackupsRoot().value_or(store.backupsRoot());
    Drive drive;
    drive.location = store.backupLocation();
    drive.missing = store.backupLocationMissing();
    if (drive.location)
        drive.name = driveName(*drive.location);
    m_drive = drive;

    QList<BackupGroups::NamedRecord> records;
    records.reserve(m_services.model.records().size());
    for (const AppRecord &record : m_services.model.records())
        records.append({record, m_services.model.displayName(record.app)});

    const quint64 generation = ++m_started;
    (void)build(this, generation, root, std::move(records), m_services.model.appLocale(), m_services.sizes);
}

// The source may go while the pool builds; the build owns everything it reads.
QCoro::Task<void> BackupGroupsSource::build(QPointer<BackupGroupsSource> source, quint64 generation, QString root,
                                            QList<BackupGroups::NamedRecord> records, QLocale locale,
                                            std::shared_ptr<const PrivateSize> sizes)
{
    auto work = [root, records = std::move(records), locale, sizes] {
        return BackupGroups::build(root, records, locale, *sizes);
    };
    QList<BackupGroups::AppGroup> groups = co_await runOffMain(std::move(work));
    if (source)
        source->take(generation, std::move(groups));
}

void BackupGroupsSource::take(quint64 generation, QList<BackupGroups::AppGroup> groups)
{
    m_finished = std::max(m_finished, generation);
    // A build that ends after a later one started is stale: the later one brings the groups.
    if (generation != m_started)
        return;
    m_groups = std::move(groups);
    m_built = true;
    Q_EMIT changed();
}

} // namespace quillmoss
