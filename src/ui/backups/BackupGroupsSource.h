#pragma once

#include "backups/BackupState.h"
#include "ui/backups/BackupGroups.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

class PrivateSize;
class QuillmossModel;
class RollbackStore;
class UserDefaults;

// The backup groups of the store in force, kept up to date: the root, the drive facts and the
// records' display names are read on the main thread (where the store reads its defaults), the
// groups are built on the thread pool, and the list stays as it was until a build ends. A build
// starts on each change of the store, of the records or of the chosen location, and on each
// `rebuild`; only the build started last is taken.
class BackupGroupsSource : public QObject
{
    Q_OBJECT

public:
    struct Services {
        QuillmossModel &model;
        const RollbackStore &store;
        // Where the chosen location is kept; its changes start a build.
        UserDefaults &defaults;
        // Whose changes start a build.
        BackupState &backupState;
        // Read from the thread pool; must outlive every build.
        std::shared_ptr<const PrivateSize> sizes;
    };

    // What the page says about a chosen drive, read with each build.
    struct Drive {
        // The folder the user chose; nothing for the default store.
        std::optional<QString> location;
        // A folder is chosen and none is there now.
        bool missing = false;
        // The volume of the location, else its last path component.
        QString name;
    };

    explicit BackupGroupsSource(Services services, QObject *parent = nullptr);
    ~BackupGroupsSource() override;

    // In page order; empty until the first build ends.
    const QList<BackupGroups::AppGroup> &groups() const { return m_groups; }
    const Drive &drive() const { return m_drive; }
    // A build has ended since the source was made.
    bool isBuilt() const { return m_built; }
    // A build runs.
    bool isBuilding() const { return m_started != m_finished; }

    // Reads the inputs now and starts a build.
    void rebuild();

    // The drive's name for a chosen folder.
    static QString driveName(const QString &location);

Q_SIGNALS:
    // The groups or the drive facts were replaced.
    void changed();

private:
    static QCoro::Task<void> build(QPointer<BackupGroupsSource> source, quint64 generation, QString root,
                                   QList<BackupGroups::NamedRecord> records, QLocale locale,
                                   std::shared_ptr<const PrivateSize> sizes);
    void take(quint64 generation, QList<BackupGroups::AppGroup> groups);

    Services m_services;
    QList<BackupGroups::AppGroup> m_groups;
    Drive m_drive;
    bool m_built = false;
    quint64 m_started = 0;
    quint64 m_finished = 0;
};

} // namespace quillmoss
