#pragma once

#include "records/AppRecord.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class QuillmossModel;
class RollbackStore;
class UserDefaults;

// The setup panel under the empty Backups page: whether earlier versions are kept and for how
// many days, whose data is saved with them, and where the store lives, each with its control,
// and the way to the backup settings. The review of all apps' data is the host's: the panel
// only asks for it. Main thread.
class BackupSetupPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Backups page's presenter")
    Q_PROPERTY(bool keepPrevious READ keepPrevious WRITE setKeepPrevious NOTIFY changed)
    Q_PROPERTY(QString versionsDetail READ versionsDetail NOTIFY changed)
    Q_PROPERTY(QString dataDetail READ dataDetail NOTIFY changed)
    Q_PROPERTY(bool showsAllApps READ showsAllApps NOTIFY changed)
    Q_PROPERTY(QString whereDetail READ whereDetail NOTIFY changed)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY changed)

public:
    struct Services {
        QuillmossModel &model;
        const RollbackStore &store;
        // The settings the store reads its location and window from; changes show at once.
        UserDefaults &defaults;
        // None: no app's data is saved.
        std::function<QList<AppRecord>()> dataBackupCandidates = {};
        // None: "Change…" does nothing.
        std::function<void()> chooseBackupLocation = {};
        std::function<void()> openSettings = {};
    };

    // Everything referred to must outlive the presenter.
    explicit BackupSetupPresenter(Services services, QObject *parent = nullptr);

    bool keepPrevious() const;
    void setKeepPrevious(bool on);
    // How many days a kept version stays, as the store counts them: at least one.
    int keptDays() const;
    QString versionsDetail() const;
    QString dataDetail() const;
    // "All apps…" only while versions are kept and not every app's data is saved.
    bool showsAllApps() const;
    QString whereDetail() const;
    // The review of all apps' data was asked for and has not ended.
    bool reviewing() const { return m_reviewing; }

    Q_INVOKABLE void reviewAllApps();
    Q_INVOKABLE void endReview();
    Q_INVOKABLE void changeLocation();
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void changed();
    // "All apps…" was pressed: the host shows the review of every app's data.
    void reviewRequested();

private:
    Services m_services;
    bool m_reviewing = false;
};

} // namespace quillmoss
