#pragma once

#include "backups/DataSnapshots.h"
#include "records/AppRecord.h"

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class Clock;
class QuillmossModel;

// The question asked before an app's data is put back from a snapshot: the title names the
// snapshot by its date, the message says what happens to the data the app has now and warns
// when the snapshot was saved with another version. The snapshot is chosen when the prompt
// opens and is the one restored on confirmation, even when a newer one was taken meanwhile.
class DataRestorePromptPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the detail actions")
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
public:
    struct Services {
        QuillmossModel &model;
        Clock &clock;
        // The backup store's root in force, read on the main thread; none: no snapshot is found.
        std::function<QString()> backupsRoot = {};
        // Starts restoring the app's data from a snapshot folder: the refusal to show, or nothing.
        std::function<std::optional<QString>(const AppRecord &, const QString &snapshot)> restoreData = {};
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    explicit DataRestorePromptPresenter(Services services, QObject *parent = nullptr);

    // Opens the prompt for the newest complete snapshot in the app's snapshot folder now.
    void open(const AppRecord &record);
    // Opens it for `target`, a snapshot the user picked; none: the app has nothing to restore.
    void open(const AppRecord &record, std::optional<DataBackup::Snapshot> target);

    bool isOpen() const { return m_record.has_value(); }
    const std::optional<DataBackup::Snapshot> &target() const { return m_target; }
    // Empty without a snapshot to restore.
    QString title() const;
    QString message() const;

    // "Restore data": starts restoring the named snapshot, tells the answer and closes.
    Q_INVOKABLE void confirm();
    // "Cancel" and Escape: closes, answering nothing.
    Q_INVOKABLE void cancel();

    // The version texts the message compares: the installed version as people say it, and the
    // label a snapshot of the installed version carries ("/" written "-", as in folder names).
    static QString installedVersionText(const InstalledApp &app);
    static QString installedVersionLabel(const InstalledApp &app);

Q_SIGNALS:
    void changed();
    // The restore's refusal text, empty when there is none.
    void answered(const QString &refusal);

private:
    void close();

    Services m_services;
    std::optional<AppRecord> m_record;
    std::optional<DataBackup::Snapshot> m_target;
};

} // namespace quillmoss
