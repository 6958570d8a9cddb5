#pragma once

#include "feeds/FeedSession.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "move/MoveFile.h"
#include "platform/UrlOpener.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/move/AppStorePage.h"
#include "ui/move/MoveIcons.h"
#include "ui/move/MoveImportApp.h"
#include "ui/move/MoveRefusedTool.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The import sheet of a move file: the file's apps sorted into what is already here, what the
// program installs, what comes from the App Store and what the user fetches by hand; the
// choices of what to bring; the run's progress and the one button of the footer. Everything is
// read from the move centre when asked, so the sheet follows every change of the import; the
// sheet writes only the choices and calls the centre's operations. The window declares it over
// its move centre, its model's language and its shell's screen; without the feed session its App
// Store openings go straight to the search, and without a URL opener nothing opens.
//
// Rows stand for the file's apps by position, never by id: two apps of one id are two rows.
class MoveImportPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::MoveCenter *move MEMBER m_move REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(const quillmoss::FeedSession *feeds MEMBER m_feeds)
    Q_PROPERTY(quillmoss::MASCatalog::Settings appStoreLookup READ appStoreLookup WRITE setAppStoreLookup)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls)
    // The Mac's /Applications on this machine, where installed apps' icons are found.
    Q_PROPERTY(QString applications MEMBER m_applications)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY fileChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY fileChanged)
    Q_PROPERTY(QString savedLine READ savedLine NOTIFY fileChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY runChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY runChanged)
    // The progress card, while the import runs and once it has ended.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY runChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY runChanged)
    // "failed", "done" once finished; empty while running.
    Q_PROPERTY(QString statusMark READ statusMark NOTIFY runChanged)
    Q_PROPERTY(int progressFinished READ progressFinished NOTIFY runChanged)
    Q_PROPERTY(int progressTotal READ progressTotal NOTIFY runChanged)
    // The rows of each group; the group shows when it has any.
    Q_PROPERTY(QAbstractItemModel *installRows READ installRowModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *appStoreRows READ appStoreRowModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *downloadRows READ downloadRowModel CONSTANT)
    Q_PROPERTY(QString installTitle READ installTitle NOTIFY fileChanged)
    Q_PROPERTY(QString appStoreTitle READ appStoreTitle NOTIFY fileChanged)
    Q_PROPERTY(QString downloadTitle READ downloadTitle NOTIFY fileChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY choicesChanged)
    Q_PROPERTY(bool showsToolsRow READ showsToolsRow NOTIFY fileChanged)
    Q_PROPERTY(bool toolsRowEnabled READ toolsRowEnabled NOTIFY toolsChanged)
    Q_PROPERTY(QString toolsDetail READ toolsDetail NOTIFY toolsChanged)
    Q_PROPERTY(QString toolsFailure READ toolsFailure NOTIFY toolsChanged)
    Q_PROPERTY(QString toolsMark READ toolsMark NOTIFY toolsChanged)
    // The file's tools that are never installed, in the file's order by manager, once the check
    // has judged them.
    Q_PROPERTY(QAbstractItemModel *refusedTools READ refusedToolModel CONSTANT)
    Q_PROPERTY(bool includeTools READ includeTools NOTIFY choicesChanged)
    Q_PROPERTY(bool includeSettings READ includeSettings NOTIFY choicesChanged)
    Q_PROPERTY(bool showsAlreadyHere READ showsAlreadyHere NOTIFY fileChanged)
    Q_PROPERTY(QString alreadyHereTitle READ alreadyHereTitle NOTIFY fileChanged)
    Q_PROPERTY(QString alreadyHereNames READ alreadyHereNames NOTIFY fileChanged)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY runChanged)
    // "done", "background" or "install".
    Q_PROPERTY(QString buttonRole READ buttonRole NOTIFY buttonChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY buttonChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY buttonChanged)
    Q_PROPERTY(int sheetHeight READ sheetHeight CONSTANT)

public:
    struct Services {
        MoveCenter &move;
        AppStoreLookup appStore;
        // The Mac's /Applications on this machine, where installed apps' icons are found.
        QString applications;
        // The app language's locale; none: the default locale.
        std::function<QLocale()> locale = {};
        // The height of the main screen's visible frame; none: no screen.
        std::function<std::optional<int>()> screenHeight = {};
    };

    enum class Group { canInstall, appStore, downloadYourself, alreadyHere };

    // For QML, which sets the move centre and the rest and then starts it.
    explicit MoveImportPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit MoveImportPresenter(Services services, QObject *parent = nullptr);

    MASCatalog::Settings appStoreLookup() const { return m_appStoreLookup; }
    void setAppStoreLookup(const MASCatalog::Settings &settings) { m_appStoreLookup = settings; }
    bool hasFile() const;
    QString headline() const;
    QString savedLine() const;
    bool isRunning() const;
    bool isFinished() const;
    bool showsProgress() const;
    QString statusText() const;
    QString statusMark() const;
    int progressFinished() const;
    int progressTotal() const;
    QList<MoveImportApp> installRows() const;
    QList<MoveImportApp> appStoreRows() const;
    QList<MoveImportApp> downloadRows() const;
    QAbstractItemModel *installRowModel() { return &m_installRowModel; }
    QAbstractItemModel *appStoreRowModel() { return &m_appStoreRowModel; }
    QAbstractItemModel *downloadRowModel() { return &m_downloadRowModel; }
    QString installTitle() const;
    QString appStoreTitle() const;
    QString downloadTitle() const;
    bool allSelected() const;
    bool showsToolsRow() const;
    bool toolsRowEnabled() const;
    QString toolsDetail() const;
    QString toolsFailure() const;
    QString toolsMark() const;
    QList<MoveRefusedTool> refusedTools() const;
    QAbstractItemModel *refusedToolModel() { return &m_refusedToolModel; }
    bool includeTools() const;
    bool includeSettings() const;
    bool showsAlreadyHere() const;
    QString alreadyHereTitle() const;
    QString alreadyHereNames() const;
    QString footerNote() const;
    QString buttonRole() const;
    QString buttonTitle() const;
    bool buttonEnabled() const;
    int sheetHeight() const;

    // Positions in the file's apps of the apps of `group`, in file order.
    QList<int> group(Group group) const;

    // Ticks or clears the install row of the app at `index`.
    Q_INVOKABLE void toggle(int index);
    // Selects every installable app, or clears them all when all are selected, in one change.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void flipTools();
    Q_INVOKABLE void flipSettings();
    // The footer's button: closes a finished import, sends a running one to the background,
    // else starts the import.
    Q_INVOKABLE void pressButton();
    // The title bar's close: a running import keeps going.
    Q_INVOKABLE void close();
    Q_INVOKABLE void openAppStore(int index);
    Q_INVOKABLE void openPage(int index);
    // The icon the file carries for the app at `index`, decoded; null when its row shows the
    // installed bundle or the placeholder.
    Q_INVOKABLE QImage iconImage(int index) const;

    // The texts, from their counts.
    static QString headline(int installable, int getYourself);
    static QString statusText(int failed, int finished, int total, const MoveFile::App *current, bool isFinished,
                              bool toolsInstalling);
    // `usable`: the file's tools less those refused.
    static QString toolsDetail(const MoveFile::Tools &usable, const MoveFile::Tools &missing, bool isChecking);
    // Why a tool is not installed, in a few words.
    static QString refusalText(MoveToolNames::Refusal reason);
    // The sheet's height on a screen whose visible frame is `visibleHeight` high.
    static int sheetHeight(std::optional<int> visibleHeight);
    // The pages "Open page" may open: http and https ones.
    static bool isOpenablePage(const QUrl &page);

Q_SIGNALS:
    // Each group of what the sheet shows, told apart so a view redraws only what changed: the
    // file's groups and their titles; the run's progress; the choices; the footer's button;
    // the tools row.
    void fileChanged();
    void runChanged();
    void choicesChanged();
    void buttonChanged();
    void toolsChanged();

protected:
    void start() override;

private:
    struct Counts {
        int total = 0;
        int finished = 0;
        int failed = 0;
        const MoveFile::App *current = nullptr;
    };

    const QList<MoveFile::App> &apps() const;
    const MoveFile::App *appAt(int index) const;
    std::optional<MoveCenter::ItemState> stateOf(const MoveFile::App &app) const;
    int selectedInstallable() const;
    Counts counts() const;
    QLocale locale() const;
    QString groupTitle(const char *name, qsizetype count) const;
    MoveImportApp rowOf(int index, bool installed) const;
    void updateRowModels();

    QuillmossModel *m_model = nullptr;
    AppShell *m_shell = nullptr;
    const FeedSession *m_feeds = nullptr;
    MASCatalog::Settings m_appStoreLookup;
    UrlOpener *m_urls = nullptr;
    QString m_applications;
    // Made from the properties above when QML starts it.
    std::optional<Services> m_services;
    MoveCenter *m_move = nullptr;
    mutable std::optional<MoveIcons> m_icons;
    // By position in the group: a row names an app by its position in the file, never by id.
    RowListModel<MoveImportApp> m_installRowModel;
    RowListModel<MoveImportApp> m_appStoreRowModel;
    RowListModel<MoveImportApp> m_downloadRowModel;
    RowListModel<MoveRefusedTool> m_refusedToolModel;
};

} // namespace quillmoss
