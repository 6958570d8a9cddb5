#pragma once

#include "backups/DataProgress.h"
#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "platform/PrivateSize.h"
#include "platform/UserDefaults.h"
#include "rollback/RollbackCenter.h"
#include "ui/backups/BackupAlertButton.h"
#include "ui/backups/BackupEntryLine.h"
#include "ui/backups/BackupFilterTab.h"
#include "ui/backups/BackupGroupLine.h"
#include "ui/backups/BackupGroups.h"
#include "ui/backups/BackupGroupsSource.h"
#include "ui/backups/BackupSetupPresenter.h"
#include "ui/backups/BackupsTotalsPresenter.h"
#include "ui/backups/ReinstallPresenter.h"
#include "ui/backups/ReturnedAppLine.h"
#include "ui/backups/SelectionBarPresenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <initializer_list>
#include <optional>

namespace quillmoss {

class DataRestorePromptPresenter;

// The Backups page: the store's groups narrowed by a tab and a search, the frame's notices and
// totals, the rows' texts and where a tap leads. Holds one visit's state, which starts afresh
// with every page view; the groups are the source's, rebuilt each time the page shows. The page
// declares it over the window's model, defaults, clock, shell and rollback side; without a
// measure of kept files it measures with the system's.
class BackupsPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(quillmoss::RollbackCenter *rollback MEMBER m_rollback REQUIRED)
    Q_PROPERTY(quillmoss::DataProgress *progress MEMBER m_progress REQUIRED)
    Q_PROPERTY(quillmoss::BackupState *backupState MEMBER m_backupState REQUIRED)
    Q_PROPERTY(quillmoss::PrivateSize *sizes MEMBER m_sizes)
    Q_PROPERTY(QString lead READ lead CONSTANT)
    Q_PROPERTY(QString scribbled READ scribbled CONSTANT)
    Q_PROPERTY(bool isBuilt READ isBuilt NOTIFY contentChanged)
    Q_PROPERTY(bool hasGroups READ hasGroups NOTIFY contentChanged)
    Q_PROPERTY(int filter READ filterIndex WRITE setFilterIndex NOTIFY searchChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY searchChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(bool selecting READ selecting NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(QString openID READ openIDText NOTIFY detailChanged)
    Q_PROPERTY(QString refusal READ refusalText NOTIFY refusalChanged)
    Q_PROPERTY(QAbstractItemModel *tabs READ tabModel CONSTANT)
    Q_PROPERTY(bool showsDriveNotice READ showsDriveNotice NOTIFY contentChanged)
    Q_PROPERTY(QString driveNotice READ driveNotice NOTIFY contentChanged)
    Q_PROPERTY(bool showsBackupsOff READ showsBackupsOff NOTIFY contentChanged)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY contentChanged)
    Q_PROPERTY(QStringList returnedIDs READ returnedIDs NOTIFY contentChanged)
    Q_PROPERTY(qint64 versionsTotal READ versionsTotal NOTIFY contentChanged)
    Q_PROPERTY(qint64 dataTotal READ dataTotal NOTIFY contentChanged)
    // The groups shown, as `rows()` writes them.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY searchChanged)
    // The open group's entries, as `entryRows()` writes them.
    Q_PROPERTY(QAbstractItemModel *entryRows READ entryModel CONSTANT)
    Q_PROPERTY(bool openGroupBusy READ openGroupBusy NOTIFY detailChanged)
    Q_PROPERTY(QString detailNote READ detailNote NOTIFY detailChanged)
    // The group open before the open one, with the entries and note its detail showed when it
    // closed: the shared entry list has moved on by then, and the detail still springs shut.
    Q_PROPERTY(QString closingID READ closingID NOTIFY closingChanged)
    Q_PROPERTY(QAbstractItemModel *closingEntryRows READ closingEntryModel CONSTANT)
    Q_PROPERTY(QString closingNote READ closingNote NOTIFY closingChanged)
    Q_PROPERTY(quillmoss::ReinstallPresenter *reinstallSheet READ reinstallSheet NOTIFY reinstallSheetChanged)
    Q_PROPERTY(QString restoreDataTitle READ restoreDataTitle NOTIFY restoreChanged)
    Q_PROPERTY(QString restoreDataMessage READ restoreDataMessage NOTIFY restoreChanged)
    // The alerts' buttons.
    Q_PROPERTY(QAbstractItemModel *restoreDataActions READ restoreDataActionModel CONSTANT)
    Q_PROPERTY(QString deleteGroupTitle READ deleteGroupTitle NOTIFY deleteGroupChanged)
    Q_PROPERTY(QString deleteGroupMessage READ deleteGroupMessage CONSTANT)
    Q_PROPERTY(QAbstractItemModel *deleteGroupActions READ deleteGroupActionModel CONSTANT)
    Q_PROPERTY(bool deletingSelected READ deletingSelected NOTIFY deletingSelectedChanged)
    Q_PROPERTY(QString deleteSelectedTitle READ deleteSelectedTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString deleteSelectedMessage READ deleteSelectedMessage CONSTANT)
    Q_PROPERTY(quillmoss::BackupsTotalsPresenter *totals READ totalsObject CONSTANT)
    Q_PROPERTY(quillmoss::SelectionBarPresenter *selectionBar READ selectionBarObject CONSTANT)
    Q_PROPERTY(quillmoss::BackupSetupPresenter *setup READ setupObject CONSTANT)

public:
    enum class Filter { all, installed, removed };

    struct Services {
        QuillmossModel &model;
        // Where the two Settings navigation keys are written.
        UserDefaults &defaults;
        // Where the copies of the apps' data report.
        DataProgress &progress;
        BackupGroupsSource::Services source;
        // Opens the Settings window; none opens nothing.
        std::function<void()> openSettings;
        // The model's scan for returned apps; none skips it.
        std::function<QCoro::Task<void>()> refreshReturnedApps;
        // Whose calendar the removal dates are written in.
        QTimeZone zone = QTimeZone::systemTimeZone();
        // What the page asks of the model and the store; each left out does nothing.
        struct Actions {
            // Whether the app's backups may change now (no rollback, store move, data job,
            // update job or reinstall of the app in the way).
            std::function<bool(const QString &)> mayChange;
            std::function<bool(const AppRecord &)> isRunning;
            // The model's restore of one snapshot folder: the refusal to show, or nothing.
            std::function<std::optional<QString>(const AppRecord &, const QString &)> restoreData;
            ReinstallPresenter::Reinstall reinstall;
            // The model's data-backup choice of an app and its change.
            std::function<bool(const QString &)> isDataBackedUp;
            std::function<void(bool, const QString &)> setDataBackup;
            // The records whose data a back-up-all run includes.
            std::function<QList<AppRecord>()> dataBackupCandidates;
            // The run over every candidate, or over those of the ids.
            std::function<void(const std::optional<QSet<QString>> &)> backUpAllDataNow;
            // Asks for a new home of the store and moves it there.
            std::function<void()> chooseBackupLocation;
        };
        Actions actions = {};
        // What "today" is for the entries' dates; none: the system's.
        Clock *clock = nullptr;
    };

    // The restore the confirmation asks about.
    struct Restoring {
        AppRecord record;
        QString folder;
        DataBackup::Manifest manifest;
    };

    // What the page asks of the rollback side: its guard, its restore and reinstall, and
    // whether an app runs.
    static Services::Actions actionsOf(RollbackCenter &rollback);

    // For QML, which sets the window's parts and then starts it.
    explicit BackupsPagePresenter(QObject *parent = nullptr);
    // Started at once.
    explicit BackupsPagePresenter(Services services, QObject *parent = nullptr);
    ~BackupsPagePresenter() override;

    BackupGroupsSource &source() { return *m_source; }

    QString lead() const;
    QString scribbled() const;
    bool isBuilt() const { return m_source->isBuilt(); }
    const QList<BackupGroups::AppGroup> &groups() const { return m_source->groups(); }
    bool hasGroups() const { return !groups().isEmpty(); }

    Filter filter() const { return m_filter; }
    void setFilter(Filter filter);
    int filterIndex() const { return int(m_filter); }
    void setFilterIndex(int index);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    bool selecting() const { return m_selecting; }
    const QSet<QString> &selected() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    const std::optional<QString> &openID() const { return m_openID; }
    QString openIDText() const { return m_openID.value_or(QString()); }
    const std::optional<QString> &refusal() const { return m_refusal; }
    QString refusalText() const { return m_refusal.value_or(QString()); }
    const QSet<QString> &expandedData() const { return m_expandedData; }
    bool reinstallWithData() const { return m_reinstallWithData; }
    bool deletingSelected() const { return m_deletingSelected; }

    // The query without blanks at both ends; line breaks stay.
    QString trimmedQuery() const;
    // All groups narrowed by the tab, then by the search; page order.
    QList<BackupGroups::AppGroup> visibleGroups() const;
    QList<BackupGroups::AppGroup> returnedGroups() const;
    QStringList returnedIDs() const;
    int count(Filter filter) const;
    // "All", "On this Mac" and "Removed" with their counts.
    QList<BackupFilterTab> tabs() const;
    QAbstractItemModel *tabModel() { return &m_tabModel; }
    qint64 versionsTotal() const { return BackupGroups::versionsTotal(groups()); }
    qint64 dataTotal() const { return BackupGroups::dataTotal(groups()); }

    bool showsDriveNotice() const;
    QString driveNotice() const;
    bool showsBackupsOff() const;
    bool showsEmptyState() const;
    QString noMatchText() const;

    // The second line of a group's row.
    QString groupDetailLine(const BackupGroups::AppGroup &group) const;
    // The same for a data job's progress of the app and whether it is being reinstalled, with a
    // removal's date written in `locale` on `zone`'s calendar.
    static QString detailLine(const BackupGroups::AppGroup &group, const std::optional<DataProgress::Entry> &progress,
                              bool reinstalling, const QLocale &locale, const QTimeZone &zone);
    // The notice of a chosen drive that is not there.
    static QString driveNoticeText(const QString &driveName);
    // "Back" or "Removed" with its help; nothing for an installed app that did not come back.
    struct Tag {
        QString text;
        QString help;
    };
    static std::optional<Tag> tag(const BackupGroups::AppGroup &group);
    // The visible groups' rows.
    QList<BackupGroupLine> rows() const;
    QAbstractItemModel *rowModel() { return &m_rowModel; }
    // The kept icon of a removed app, greyed, as a data URL; empty until read or when none.
    QString keptIconURL(const QString &id) const { return m_keptIcons.value(id); }

    // The open group's detail, or none.
    const BackupGroups::AppGroup *openGroup() const;
    // Its data is being backed up or restored, or the app reinstalled.
    bool isBusy(const QString &id) const;
    // The open group's entry rows (see BackupEntries::rows), with "enabled" for their action.
    QList<BackupEntryLine> entryRows() const;
    QAbstractItemModel *entryModel() { return &m_entryModel; }
    bool openGroupBusy() const;
    // "Only its data was kept…" for a removed app with nothing but data; else empty.
    QString detailNote() const;
    QString closingID() const { return m_closing.id; }
    QAbstractItemModel *closingEntryModel() { return &m_closingEntryModel; }
    QString closingNote() const { return m_closing.note; }
    Q_INVOKABLE void toggleExpandedData(const QString &entryID);
    Q_INVOKABLE void askDeleteGroup(const QString &id);
    Q_INVOKABLE void askReinstall(const QString &entryID);
    // "Restore data…" of an entry of the open group.
    Q_INVOKABLE void requestEntryRestore(const QString &entryID);
    // The checks before the restore confirmation: the app must not run, and the folder must
    // hold a complete manifest now.
    void requestDataRestore(const AppRecord &record, const QString &folder);
    // A returned app's card; empty for a group not there.
    Q_INVOKABLE quillmoss::ReturnedAppLine returnedCard(const QString &id) const;
    // "Restore data…" on the card: the newest complete data backup of the app.
    Q_INVOKABLE void requestReturnedRestore(const QString &id);
    // "Not now" on a returned app's card.
    Q_INVOKABLE void dismissReturn(const QString &id);

    const std::optional<Restoring> &restoring() const { return m_restoring; }
    // The data-restore prompt's title and message for the picked snapshot; empty while closed.
    QString restoreDataTitle() const;
    QString restoreDataMessage() const;
    QList<BackupAlertButton> restoreDataActions() const;
    QAbstractItemModel *restoreDataActionModel() { return &m_restoreDataActionModel; }
    Q_INVOKABLE void closeRestore();
    Q_INVOKABLE void confirmRestoreData();

    const std::optional<BackupGroups::AppGroup> &deletingApp() const { return m_deletingApp; }
    QString deleteGroupTitle() const;
    QString deleteGroupMessage() const;
    QList<BackupAlertButton> deleteGroupActions() const;
    QAbstractItemModel *deleteGroupActionModel() { return &m_deleteGroupActionModel; }
    Q_INVOKABLE void closeDeleteGroup();
    Q_INVOKABLE void confirmDeleteGroup();
    // Removes every backup of the groups off the main thread; a group whose app is busy is
    // refused and left whole. An open group that goes closes.
    QCoro::Task<void> deleteGroups(QStringList ids);

    ReinstallPresenter *reinstallSheet() const { return m_reinstall; }

    const Services::Actions &actions() const { return m_services->actions; }
    QuillmossModel &model() const { return m_services->model; }
    BackupsTotalsPresenter &totals() const { return *m_totals; }
    SelectionBarPresenter &selectionBar() const { return *m_selectionBar; }
    BackupSetupPresenter &setup() const { return *m_setup; }
    BackupsTotalsPresenter *totalsObject() const;
    SelectionBarPresenter *selectionBarObject() const;
    BackupSetupPresenter *setupObject() const;

    // Selection mode on or off, always with nothing selected; entering it closes an open group.
    Q_INVOKABLE void toggleSelecting();
    // Everything visible becomes the selection, or, when it already is, nothing is selected.
    Q_INVOKABLE void toggleSelectAll();
    // Every visible group's id is selected, and something is visible.
    bool allSelected() const;
    // Counts the whole selection, hidden groups included: that is what the deletion takes.
    QString deleteSelectedTitle() const;
    QString deleteSelectedMessage() const;
    Q_INVOKABLE void askDeleteSelected();
    Q_INVOKABLE void closeDeleteSelected();
    Q_INVOKABLE void confirmDeleteSelected();
    // Deletes the backups of every selected group there is and empties the selection; the mode
    // stays on.
    void deleteSelected();

    // Each time the page comes on screen.
    Q_INVOKABLE void pageAppeared();
    // Shows the group the model asks for, and clears the request.
    Q_INVOKABLE void applyFocus();
    Q_INVOKABLE void rowTapped(const QString &id);
    Q_INVOKABLE void toggleSelected(const QString &id);
    Q_INVOKABLE void turnOnKeeping();
    Q_INVOKABLE void openBackupSettings();
    // `color` with its saturation taken out, for what a removed app's row draws.
    Q_INVOKABLE static QColor greyed(const QColor &color);

    // The kept icon's PNG at `path`, 128 pixels square, without colour; empty when it does not
    // load. Any thread.
    static QByteArray greyedIconPng(const QString &path);

Q_SIGNALS:
    // After any change the page shows, once the groups of properties it touched have been told;
    // the lists follow it.
    void changed();
    // The tab or the search: the filter, the query and the line shown when nothing matches.
    void searchChanged();
    // What the store holds and the page's frame around it: the notices, the totals, the returned
    // apps, whether the store is built and has groups.
    void contentChanged();
    // Which group is open, whether it is busy and its note.
    void detailChanged();
    // Selection mode and what it holds.
    void selectionChanged();
    void deletingSelectedChanged();
    void refusalChanged();
    // The data-restore question opens or closes.
    void restoreChanged();
    // The question before deleting a group's backups opens or closes.
    void deleteGroupChanged();
    // Apart from `changed`: nothing else reads it, and the rows are not made again for a focus.
    void searchFocusedChanged();
    // A reinstall sheet opens or goes.
    void reinstallSheetChanged();
    // After `changed`, once the lists have followed it, when another detail starts closing.
    void closingChanged();

protected:
    void start() override;

private:
    using Told = void (BackupsPagePresenter::*)();
    // Tells each group that changed, then `changed`.
    void tell(std::initializer_list<Told> groups);
    void groupsChanged();
    void dataJobsChanged();
    void readKeptIcons();
    static QCoro::Task<void> readKeptIcon(QPointer<BackupsPagePresenter> page, QString id, QString path);
    bool passes(const BackupGroups::AppGroup &group, Filter filter) const;
    QDateTime now() const;
    std::optional<BackupGroups::Entry> openEntry(const QString &entryID) const;
    const BackupGroups::AppGroup *groupOf(const QString &id) const;
    QString storeRoot() const;
    // Hands the detail that just closed what it showed, then lists the open group's entries.
    void showOpenDetail();

    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    Clock *m_clock = nullptr;
    AppShell *m_shell = nullptr;
    RollbackCenter *m_rollback = nullptr;
    PrivateSize *m_sizes = nullptr;
    DataProgress *m_progress = nullptr;
    BackupState *m_backupState = nullptr;
    // None until started.
    std::optional<Services> m_services;
    BackupGroupsSource *m_source = nullptr;
    Filter m_filter = Filter::all;
    QString m_query;
    bool m_searchFocused = false;
    std::optional<QString> m_openID;
    QSet<QString> m_expandedData;
    bool m_reinstallWithData = true;
    std::optional<QString> m_refusal;
    bool m_selecting = false;
    QSet<QString> m_selected;
    bool m_deletingSelected = false;
    // The kind of each running data job: all of DataProgress the rows show, as its byte counts
    // change several times a second.
    QHash<QString, DataProgress::Kind> m_dataJobs;
    std::optional<Restoring> m_restoring;
    DataRestorePromptPresenter *m_restorePrompt = nullptr;
    std::optional<BackupGroups::AppGroup> m_deletingApp;
    QPointer<ReinstallPresenter> m_reinstall;
    BackupsTotalsPresenter *m_totals = nullptr;
    SelectionBarPresenter *m_selectionBar = nullptr;
    BackupSetupPresenter *m_setup = nullptr;
    // By group id: the data URL, or empty while it is read or when it cannot be.
    QHash<QString, QString> m_keptIcons;
    RowListModel<BackupGroupLine> m_rowModel;
    RowListModel<BackupEntryLine> m_entryModel;
    // What a group's detail showed: the open group's as last shown, and the one closing.
    struct ShownDetail {
        QString id;
        QList<BackupEntryLine> entries;
        QString note;
    };
    ShownDetail m_shown;
    ShownDetail m_closing;
    RowListModel<BackupEntryLine> m_closingEntryModel;
    RowListModel<BackupFilterTab> m_tabModel;
    RowListModel<BackupAlertButton> m_restoreDataActionModel;
    RowListModel<BackupAlertButton> m_deleteGroupActionModel;
};

} // namespace quillmoss
