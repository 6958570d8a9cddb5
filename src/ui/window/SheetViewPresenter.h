#pragma once

#include "core/Clock.h"
#include "core/NotificationHub.h"
#include "core/TaskHandle.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "model/SheetTab.h"
#include "move/MoveCenter.h"
#include "platform/SettingForms.h"
#include "platform/UserDefaults.h"
#include "queue/UpdateQueue.h"
#include "records/AppRecord.h"
#include "scan/DockTile.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/pages/PageNavigator.h"
#include "ui/pages/SelectionPort.h"
#include "ui/window/ContentLayout.h"
#include "ui/window/PageAreaFace.h"
#include "ui/window/PillLayout.h"
#include "ui/window/QuestionPresenter.h"
#include "ui/window/ShortcutAction.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/WindowPage.h"

#include <QAbstractItemModel>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class HighlightSequencer;

// The main window's state and rules: the page shown, the two selections, the open detail and
// the flags; what the page column stacks above the page and floats over it; the Dock tile; the
// start tasks each appearance runs; and the answers of the cards. The view only lays out what
// this says and reports clicks, scrolling and whether it is on screen. Main thread; declared
// anew with the window's content, so every value starts afresh.
class SheetViewPresenter : public quillmoss::PageNavigator
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UpdateQueue *queue MEMBER m_queue REQUIRED)
    Q_PROPERTY(quillmoss::ShortcutCenter *shortcuts MEMBER m_shortcuts NOTIFY shortcutsChanged REQUIRED)
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_tools REQUIRED)
    Q_PROPERTY(quillmoss::MoveCenter *move MEMBER m_move REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::DockTile *dockTile MEMBER m_dockTile REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_appShell REQUIRED)
    Q_PROPERTY(quillmoss::NotificationHub *notices MEMBER m_notices REQUIRED)
    // Where Reduce Motion is read; none: motion is never reduced.
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation)
    Q_PROPERTY(quillmoss::SheetPages::SheetTab tab READ tab WRITE setTab NOTIFY tabChanged)
    // The page shown, and every page in the order of the sidebar (WindowPage rows).
    Q_PROPERTY(quillmoss::WindowPage page READ page NOTIFY tabChanged)
    Q_PROPERTY(QAbstractItemModel *pages READ pages CONSTANT)
    Q_PROPERTY(QStringList selection READ selectionList NOTIFY selectionChanged)
    Q_PROPERTY(QStringList ignoreSelection READ ignoreSelectionList NOTIFY ignoreSelectionChanged)
    // The sheet in front; the detail may lie open beneath the problem report.
    Q_PROPERTY(Sheet sheet READ sheet NOTIFY sheetChanged)
    Q_PROPERTY(bool detailOpen READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(QString detailName READ detailName NOTIFY detailChanged)
    Q_PROPERTY(bool scrolledPastHero READ scrolledPastHero NOTIFY scrolledPastHeroChanged)
    Q_PROPERTY(bool sidebarCollapsed READ sidebarCollapsed WRITE setSidebarCollapsed NOTIFY sidebarCollapsedChanged)
    Q_PROPERTY(bool backupsPageSeen READ backupsPageSeen NOTIFY backupsPageSeenChanged)
    Q_PROPERTY(int minimumHeight READ minimumHeight NOTIFY minimumHeightChanged)
    Q_PROPERTY(bool showsFirstScan READ showsFirstScan NOTIFY firstScanChanged)
    // The stack above the page.
    Q_PROPERTY(bool showsPermissionBanner READ showsPermissionBanner NOTIFY cardsChanged)
    Q_PROPERTY(bool showsResultSharingCard READ showsResultSharingCard NOTIFY cardsChanged)
    Q_PROPERTY(bool showsImportCard READ showsImportCard NOTIFY cardsChanged)
    Q_PROPERTY(int importCount READ importCount NOTIFY cardsChanged)
    Q_PROPERTY(bool showsRollback READ showsRollback NOTIFY rollbackChanged)
    Q_PROPERTY(QString rollbackAppName READ rollbackAppName NOTIFY rollbackChanged)
    Q_PROPERTY(QString rollbackBundleID READ rollbackBundleID NOTIFY rollbackChanged)
    Q_PROPERTY(bool rollbackUndoing READ rollbackUndoing NOTIFY rollbackChanged)
    // The compact bar and the floating stack.
    Q_PROPERTY(QString compactBarTitle READ compactBarTitle NOTIFY tabChanged)
    Q_PROPERTY(bool compactBarHasTrailing READ compactBarHasTrailing NOTIFY tabChanged)
    Q_PROPERTY(bool showsMovePill READ showsMovePill NOTIFY floatingChanged)
    Q_PROPERTY(bool showsCompletionToast READ showsCompletionToast NOTIFY floatingChanged)
    Q_PROPERTY(QString completionNotice READ completionNotice NOTIFY floatingChanged)
    Q_PROPERTY(bool completionHasUndo READ completionHasUndo NOTIFY floatingChanged)
    Q_PROPERTY(bool showsStatusPill READ showsStatusPill NOTIFY pillLayoutChanged)
    // Whether the problem report is open, even while the move import covers it: what is typed in
    // it must outlive the import.
    Q_PROPERTY(bool reportOpen READ showsReport NOTIFY reportChanged)
    Q_PROPERTY(QString reportName READ reportName NOTIFY reportChanged)
    // The window's two questions.
    Q_PROPERTY(quillmoss::QuestionPresenter *questions READ questionsObject CONSTANT)
    // The keyboard's ask for the inventory's search field, until the list takes it.
    Q_PROPERTY(bool searchFocusPending READ searchFocusPending NOTIFY searchFocusPendingChanged)

public:
    // The sheets over the page, each of which opens only while the ones listed after it are
    // closed: the move import over the problem report, the report over the detail it was opened
    // from, and What's New (a window of its own) only over a bare page.
    enum class Sheet { None, Detail, Report, MoveImport, WhatsNew };
    Q_ENUM(Sheet)

    // What the window needs of the app shell, which lies above it.
    struct Shell {
        // Whether the What's New sheet is due, and marking its edition seen.
        std::function<bool()> whatsNewDue;
        std::function<void()> markWhatsNewSeen;
        // Hands the window's open-settings action to the app delegate, when there is one.
        std::function<void()> handOverOpenSettings;
        // Opens the Settings window.
        std::function<void()> openSettings;
        // In-process notices by name: posting one, and running `observer` for each post while
        // `context` lives.
        std::function<void(const QString &name)> post;
        std::function<void(const QString &name, QObject *context, std::function<void()> observer)> observe;
        std::function<bool()> reduceMotion;
        // The visible height of the primary screen; none without a screen.
        std::function<std::optional<int>()> screenHeight;
    };

    // The same over the app shell and the notices; Reduce Motion from `foundation`, when given.
    static Shell shellOf(AppShell *shell, NotificationHub *notices, Foundation *foundation);

    // Everything but `shell` must outlive it.
    struct Collaborators {
        QuillmossModel &model;
        UpdateQueue &queue;
        ShortcutCenter &shortcuts;
        ToolCenter &tools;
        MoveCenter &move;
        HistoryStore &history;
        DockTile &dockTile;
        UserDefaults &defaults;
        Clock &clock;
        Shell shell;
    };

    // For QML, which sets the stores and the shell and then starts it.
    explicit SheetViewPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit SheetViewPresenter(Collaborators collaborators, QObject *parent = nullptr);
    ~SheetViewPresenter() override;

    // Rules of their own.
    // The window's minimum height for a screen `visibleHeight` high: room for the menu bar, the
    // Dock and a margin, kept between 640 and 860.
    static int minimumHeightFor(std::optional<int> visibleHeight);
    // Progress in steps of 0.02, so the tile does not follow every byte.
    static double quantizedProgress(double progress);
    // The page's headline has scrolled away: `offset` is the content offset plus the top inset.
    static bool pastHero(double offset) { return offset > 190; }

    // The window's state.
    SheetTab tab() const { return m_tab; }
    void setTab(SheetTab tab);
    WindowPage page() const;
    QAbstractItemModel *pages() const;
    const IdSet &selection() const { return m_selection; }
    void setSelection(const IdSet &ids);
    const IdSet &ignoreSelection() const { return m_ignoreSelection; }
    void setIgnoreSelection(const IdSet &ids);
    SelectionPort &updateSelectionPort() override { return m_updatePort; }
    SelectionPort &ignoreSelectionPort() override { return m_ignorePort; }
    void showPage(SheetTab tab) override { setTab(tab); }
    void showDetailOf(const AppRecord &record) override { setDetail(record); }
    // The same for the app `appId`; nothing for an app the model no longer lists.
    Q_INVOKABLE void showDetailOfId(const QString &appId);
    const std::optional<AppRecord> &detail() const override { return m_detail; }
    void setDetail(const std::optional<AppRecord> &record);
    Sheet sheet() const { return m_sheet; }
    bool showsWhatsNew() const { return m_showsWhatsNew; }
    // Every close marks the edition seen, however the sheet was closed.
    void setShowsWhatsNew(bool shows);
    bool scrolledPastHero() const { return m_scrolledPastHero; }
    bool sidebarCollapsed() const { return m_sidebarCollapsed; }
    void setSidebarCollapsed(bool collapsed);
    bool backupsPageSeen() const { return m_backupsPageSeen; }
    int minimumHeight() const;

    // The Dock tile's value: the pending count and the progress of installs, else of a move
    // import, else none.
    std::optional<double> dockProgress() const;
    DockTile::State dockState() const;

    // The page area.
    bool showsFirstScan() const;
    ContentLayout contentLayout() const;
    PillLayout pillLayout() const;
    IdSet toIgnore() const;
    IdSet toRestore() const;
    bool showsPermissionBanner() const;
    bool showsResultSharingCard() const;
    bool showsImportCard() const;
    int importCount() const;
    bool showsRollback() const;
    QString rollbackAppName() const;
    QString rollbackBundleID() const;
    bool rollbackUndoing() const;
    QString compactBarTitle() const;
    bool compactBarHasTrailing() const;
    bool showsMovePill() const;
    bool showsCompletionToast() const;
    QString completionNotice() const;
    bool completionHasUndo() const;
    bool showsStatusPill() const { return pillLayout().working; }
    bool showsReport() const;
    QString reportName() const;
    bool isMoveImportPresented() const;

    HighlightSequencer &highlights() { return *m_highlights; }
    QuestionPresenter &questions() { return *m_questions; }

    // Awaits a forced scan, as the refresh action asks for one.
    QCoro::Task<void> rescan();

    // A keyboard action on the window as it is now; most confirm with a toast. Only the refresh
    // leaves work running, and the search focus a notice queued for the next turn.
    void perform(std::optional<ShortcutAction> action);
    bool searchFocusPending() const { return m_searchFocusPending; }

public Q_SLOTS:
    // The view came on screen or left it: each appearance runs the start tasks again; leaving
    // cancels the ones still running.
    void setOnScreen(bool onScreen);
    void setScrollOffset(double offset);
    void showWhatsNew() { setShowsWhatsNew(true); }
    void closeDetail() override { setDetail(std::nullopt); }
    void closeReport();
    void closeWhatsNew() { setShowsWhatsNew(false); }
    // Closing the import sheet leaves a running import going.
    void closeMoveImport();
    void goToApps() { setTab(SheetTab::Apps); }
    void goToHistory() { setTab(SheetTab::History); }
    void goToTools() { setTab(SheetTab::Tools); }
    void showUpdate(const QString &id) override;
    void clearUpdateSelection() { setSelection({}); }
    void clearIgnoreSelection() { setIgnoreSelection({}); }
    void dismissPermissionBanner();
    void openPermissionSetup();
    void answerResultSharing(bool share);
    // Yes brings the offered plan over; no declines it for good.
    void answerMacUpdaterImport(bool bringOver);
    // Dismisses the notice first, so the undo's own notice is not swept away with it.
    void undoCompletion();
    void dismissCompletion();
    void hoverCompletion(bool inside);
    void postFocusSearch();
    // The inventory list appeared: answers whether it should focus its search field, once.
    bool takeSearchFocus();

Q_SIGNALS:
    void shortcutsChanged();
    void tabChanged();
    void selectionChanged();
    void ignoreSelectionChanged();
    void detailChanged();
    void sheetChanged();
    void showsWhatsNewChanged();
    void scrolledPastHeroChanged();
    void sidebarCollapsedChanged();
    void backupsPageSeenChanged();
    void minimumHeightChanged();
    // Any input of the page area signalled; the groups and layouts below signal only on a real
    // change.
    void pageAreaChanged();
    void firstScanChanged();
    void cardsChanged();
    void rollbackChanged();
    void floatingChanged();
    void reportChanged();
    void contentLayoutChanged();
    void pillLayoutChanged();
    void dockStateChanged();
    void searchFocusPendingChanged();
    // The view centres the row of `id` (see HighlightSequencer).
    void scrollRequested(const QString &id, bool animated, double springResponse);

protected:
    void start() override;

private:
    QStringList selectionList() const;
    QStringList ignoreSelectionList() const;
    bool hasDetail() const { return m_detail.has_value(); }
    QString detailName() const;
    QuestionPresenter *questionsObject() const { return m_questions; }

    void connectModel();
    void connectStores();
    void appeared();
    void preselectUpdates();
    void pendingUpdatesChanged();
    void presentWhatsNewIfDue();
    void performPendingShowUpdates();
    void actionAnnounced();
    void showRequestedPage();
    void tabSwitched();
    void refreshDock();
    void refreshPageArea();
    PageAreaFace pageAreaFace() const;
    void refreshSheet();
    Sheet frontSheet() const;
    void toggleAppearance();
    void updateSelected();
    void openSelectedDetails();
    void toggleSelectedIgnored();
    void selectAllUpdates();
    void focusSearch();
    void toast(const QString &message);

    QuillmossModel *m_model = nullptr;
    UpdateQueue *m_queue = nullptr;
    ShortcutCenter *m_shortcuts = nullptr;
    ToolCenter *m_tools = nullptr;
    MoveCenter *m_move = nullptr;
    HistoryStore *m_history = nullptr;
    DockTile *m_dockTile = nullptr;
    UserDefaults *m_defaults = nullptr;
    Clock *m_clock = nullptr;
    AppShell *m_appShell = nullptr;
    NotificationHub *m_notices = nullptr;
    Foundation *m_foundation = nullptr;
    Shell m_shell;
    HighlightSequencer *m_highlights = nullptr;
    QAbstractItemModel *m_pages = nullptr;
    QuestionPresenter *m_questions = nullptr;

    SheetTab m_tab = SheetTab::Updates;
    IdSet m_selection;
    IdSet m_ignoreSelection;
    SelectionPort m_updatePort;
    SelectionPort m_ignorePort;
    std::optional<AppRecord> m_detail;
    Sheet m_sheet = Sheet::None;
    bool m_showsWhatsNew = false;
    bool m_scrolledPastHero = false;
    bool m_sidebarCollapsed = false;
    bool m_backupsPageSeen = false;
    bool m_searchFocusPending = false;

    bool m_onScreen = false;
    std::optional<QString> m_preselectKey;
    std::optional<DockTile::State> m_dockShown;
    PageAreaFace m_pageAreaFace;
    ContentLayout m_contentLayout;
    PillLayout m_pillLayout;
    TaskHandle m_whatsNewWait;
    TaskHandle m_toolCheck;
};

} // namespace quillmoss
