#pragma once

#include "model/QuillmossModel.h"
#include "ui/settings/BackupSettingsTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace quillmoss {

class BackupState;
class PrivateSize;
class RollbackStore;
class VolumeInfo;

// What the "Open apps" and "Backups" blocks of the Settings window show and do: the remembered
// answers, the two rollback menus, whose data is backed up and how often, the store's summary
// and where the store lives. The summary lists the store on the thread pool whenever the store
// changes and keeps showing the last text meanwhile, so a sleeping drive never stalls the
// window. Main thread.
class BackupSettingsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's content")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ modelObject CONSTANT)
    Q_PROPERTY(bool showsAnswers READ showsAnswers NOTIFY answersChanged)
    Q_PROPERTY(QString answersText READ answersText NOTIFY answersChanged)
    Q_PROPERTY(QString rollbackWindow READ rollbackWindow NOTIFY rollbackChanged)
    Q_PROPERTY(int keptVersions READ keptVersions NOTIFY rollbackChanged)
    Q_PROPERTY(QString dataScope READ dataScope NOTIFY dataChanged)
    Q_PROPERTY(QString dataCaption READ dataCaption NOTIFY dataChanged)
    Q_PROPERTY(QString dataButtonTitle READ dataButtonTitle NOTIFY dataChanged)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY dataChanged)
    Q_PROPERTY(bool choosing READ choosing NOTIFY dataChanged)
    Q_PROPERTY(QString schedule READ schedule NOTIFY dataChanged)
    Q_PROPERTY(QString scheduleInfo READ scheduleInfo NOTIFY dataChanged)
    Q_PROPERTY(QString retention READ retention NOTIFY dataChanged)
    Q_PROPERTY(QString retentionInfo READ retentionInfo CONSTANT)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(bool showsOpenBackups READ showsOpenBackups NOTIFY summaryChanged)
    Q_PROPERTY(QString locationText READ locationText NOTIFY locationChanged)
    Q_PROPERTY(QString rootPath READ rootPath NOTIFY locationChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY locationChanged)
    Q_PROPERTY(bool showsUseThisMac READ showsUseThisMac NOTIFY locationChanged)
    Q_PROPERTY(QString noteText READ noteText NOTIFY locationChanged)
    Q_PROPERTY(bool noteAlerts READ noteAlerts NOTIFY locationChanged)

public:
    struct Services {
        QuillmossModel &model;
        const RollbackStore &store;
        const VolumeInfo &volumes;
        BackupState &state;
        std::shared_ptr<const PrivateSize> sizes;
        // The store's moves and the records whose data is backed up; none do nothing and find none.
        std::function<void()> useThisMac = {};
        std::function<void()> chooseLocation = {};
        std::function<QuillmossModel::Records()> dataBackupCandidates = {};
    };

    // Everything referred to must outlive the presenter.
    explicit BackupSettingsPresenter(Services services, QObject *parent = nullptr);

    QuillmossModel *modelObject() const;

    bool showsAnswers() const;
    QString answersText() const;
    Q_INVOKABLE void forgetAnswers();

    // "7 days", "14 days" or "30 days": any other stored count shows the first, unchanged.
    QString rollbackWindow() const;
    Q_INVOKABLE void chooseRollbackWindow(const QString &raw);
    // 1, 2 or 3: any other stored count shows 1, unchanged.
    int keptVersions() const;
    Q_INVOKABLE void chooseKeptVersions(int count);

    // "chosen" or "all"; all is confirmed in the review, never here.
    QString dataScope() const;
    Q_INVOKABLE void chooseDataScope(const QString &scope);
    QString dataCaption() const;
    QString dataButtonTitle() const;
    Q_INVOKABLE void pressDataButton();
    bool reviewing() const { return m_reviewing; }
    bool choosing() const { return m_choosing; }
    Q_INVOKABLE void endReview();

    QString schedule() const;
    Q_INVOKABLE void chooseSchedule(const QString &raw);
    QString scheduleInfo() const;
    QString retention() const;
    Q_INVOKABLE void chooseRetention(const QString &raw);
    QString retentionInfo() const;

    QString summaryText() const;
    const BackupSettingsTexts::Summary &summary() const { return m_summary; }
    bool showsOpenBackups() const;
    Q_INVOKABLE void openBackups();

    QString locationText() const;
    QString rootPath() const;
    bool moving() const;
    bool showsUseThisMac() const;
    QString noteText() const;
    bool noteAlerts() const;
    Q_INVOKABLE void useThisMac();
    Q_INVOKABLE void chooseLocation();

Q_SIGNALS:
    void answersChanged();
    void rollbackChanged();
    void dataChanged();
    void summaryChanged();
    void locationChanged();

private:
    void listStore();

    Services m_services;
    BackupSettingsTexts::Summary m_summary;
    bool m_reviewing = false;
    bool m_choosing = false;
    // Only the newest listing is shown; an older one that ends later is dropped.
    int m_listing = 0;
};

} // namespace quillmoss
