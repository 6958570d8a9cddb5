#pragma once

#include "FoundationHarness.h"
#include "app/AppShellActions.h"
#include "app/MainWindowContext.h"
#include "app/OnboardingState.h"
#include "catalogs/CaskIndexLoader.h"
#include "core/NotificationHub.h"
#include "feeds/SourcesList.h"
#include "move/MoveCenter.h"
#include "platform/LauncherBadge.h"
#include "platform/SystemPaths.h"
#include "support/FakeFileChooser.h"
#include "support/FakeHttpClient.h"
#include "support/QueueFixture.h"
#include "support/RecordingFileViewer.h"
#include "support/SigningKey.h"
#include "support/TestEnvironment.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/tools/SystemClipboard.h"
#include "ui/window/SheetViewPresenter.h"
#include "ui/window/ShortcutCenter.h"

#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUuid>

#include <memory>
#include <vector>

namespace quillmoss::test {

// What the launcher was told, in order.
class RecordingBadge final : public LauncherBadge
{
public:
    explicit RecordingBadge(std::vector<Entry> &shown)
        : m_shown(shown)
    {}
    void show(const Entry &entry) override { m_shown.push_back(entry); }

private:
    std::vector<Entry> &m_shown;
};

// The main window's presenter over a real model and queue, tool centre and move centre on
// in-memory defaults and a fake clock, with a notification hub of its own, and the window as the
// app's content declares it over the window's context. The running version is What's New's
// edition, so the sheet is due until seen.
class WindowFixture : public QueueFixture
{
protected:
    // The main window as the app's content declares it, in `engine`, over the window's context;
    // `pages` false leaves every page a placeholder, `more` sets more of its properties. None
    // when it cannot be made.
    std::unique_ptr<QQuickItem> mainWindow(QQmlEngine &engine, Foundation *foundation = nullptr, bool pages = true,
                                           QVariantMap more = {})
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/Window/MainWindow.qml")));
        more.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(&context(foundation)));
        more.insert(QStringLiteral("buildsPages"), pages);
        return FoundationHarness::createItem(component, more);
    }

    // The main window's content as the app makes it, past the first run, with its pages over
    // `harness`'s foundation. None when it cannot be made.
    std::unique_ptr<QQuickItem> sheetContent(FoundationHarness &harness)
    {
        defaults.setBool(QStringLiteral("hasCompletedOnboarding"), true);
        onboarding = std::make_unique<OnboardingState>(defaults);
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SheetContent.qml")));
        return FoundationHarness::createItem(
            component, {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.get())},
                        {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)},
                        {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(onboarding.get())},
                        {QStringLiteral("context"), QVariant::fromValue<QObject *>(&context(&harness.foundation))}});
    }

    // The root view of a main window made by mainWindow().
    static QQuickItem &viewOf(const QQuickItem &window)
    {
        return *qvariant_cast<QQuickItem *>(window.property("view"));
    }

    // The window's presenter of a main window made by mainWindow().
    static SheetViewPresenter &windowOf(const QQuickItem &window)
    {
        return *qvariant_cast<SheetViewPresenter *>(window.property("presenter"));
    }

    // The running version: What's New's edition.
    static PropertyValue::Dictionary ownInfo()
    {
        return {{QStringLiteral("CFBundleShortVersionString"), PropertyValue(QStringLiteral("1.5.2"))}};
    }

    // The window's context over the same objects as the host's stores, made on the first call;
    // `foundation` (none leaves the pages out) counts only then.
    MainWindowContext &context(Foundation *foundation = nullptr)
    {
        if (!windowContext)
            windowContext =
                std::make_unique<MainWindowContext>(MainWindowContext::Parts{.window = {.model = *model,
                                                                                        .queue = *queue,
                                                                                        .tools = tools,
                                                                                        .move = move,
                                                                                        .history = *history,
                                                                                        .defaults = defaults,
                                                                                        .shortcuts = shortcuts,
                                                                                        .clock = clock,
                                                                                        .notices = hub,
                                                                                        .shell = shellActions,
                                                                                        .dockTile = dockTile,
                                                                                        .progress = progress,
                                                                                        .backupState = backupState,
                                                                                        .backups = &backupFacts,
                                                                                        .http = &http,
                                                                                        .system = &facts,
                                                                                        .foundation = foundation,
                                                                                        .clipboard = &clipboard}});
        return *windowContext;
    }

    // A presenter of its own over the fixture's stores and shell, started; its progress goes to
    // `tile` when given.
    SheetViewPresenter &makePresenter(DockTile *tile = nullptr)
    {
        SheetViewPresenter::Shell shell = SheetViewPresenter::shellOf(&shellActions, &hub, nullptr);
        shell.reduceMotion = [this] { return reduceMotion; };
        presenter =
            std::make_unique<SheetViewPresenter>(SheetViewPresenter::Collaborators{.model = *model,
                                                                                   .queue = *queue,
                                                                                   .shortcuts = shortcuts,
                                                                                   .tools = tools,
                                                                                   .move = move,
                                                                                   .history = *history,
                                                                                   .dockTile = tile ? *tile : dockTile,
                                                                                   .defaults = defaults,
                                                                                   .clock = clock,
                                                                                   .shell = std::move(shell)});
        return *presenter;
    }

    void setPending(const QStringList &ids)
    {
        QList<AppRecord> records;
        for (const QString &id : ids)
            records.append(makeRecord(id, QStringLiteral("2.0")));
        model->setRecords(records);
    }

    // Five good updates and a week of use: the sharing question is due.
    void makeSharingQuestionDue()
    {
        QList<HistoryEntry> updates;
        for (int i = 0; i < 5; ++i) {
            HistoryEntry entry;
            entry.id = QUuid::createUuid();
            entry.date = Timestamp::fromDateTime(clock.now());
            entry.outcome = {HistoryEntry::Outcome::Updated{}};
            updates.append(entry);
        }
        defaults.setDate(QStringLiteral("firstUseDate"), clock.now().addDays(-8));
        history->setEntries(updates);
    }

    static UpdateJob job(const QString &id, LoaderCellState state, qint64 received = 0, qint64 total = 0)
    {
        return {.id = id, .appName = id, .totalBytes = total, .receivedBytes = received, .state = state};
    }

    bool reduceMotion = false;
    int settingsOpened = 0;
    std::vector<LauncherBadge::Entry> launcher;
    ShortcutCenter shortcuts{defaults, clock};
    NotificationHub hub;
    FakeFileChooser chooser;
    RecordingFileViewer viewer;
    ToolShell shell{SystemPaths(systemRoot())};
    ToolCenter tools{shell, defaults, clock, *history, SystemPaths(systemRoot())};
    FakeHttpClient http;
    SystemFacts facts;
    SigningKey sourcesKey;
    CaskIndexLoader caskLoader{http, clock, folders};
    SourcesList sources{http, clock, folders, sourcesKey.publicKeyBase64()};
    MoveCenter move{{chooser,
                     viewer,
                     *history,
                     clock,
                     defaults,
                     caskLoader,
                     sources,
                     SystemFacts(),
                     SystemPaths(systemRoot()),
                     testHome(),
                     {&shell, SystemPaths(systemRoot()), {}},
                     {}}};
    RecordingBadge badge{launcher};
    DockTile dockTile{badge};
    AppShellActions shellActions{defaults, ownInfo(), [this] { ++settingsOpened; }};
    std::unique_ptr<SheetViewPresenter> presenter;
    std::unique_ptr<OnboardingState> onboarding;
    SystemClipboard clipboard;
    // The window's own, so that no copy or backup of another test shows in it.
    DataProgress progress;
    BackupState backupState;
    // Nothing is kept and no app runs, unless a test keeps an earlier version of every app.
    struct : BackupFacts {
        bool canRollBack(const InstalledApp &) const override { return keepsEarlierVersions; }
        bool hasBackups(const QString &) const override { return false; }
        QStringList dataLocations(const QString &, const QString &) const override { return {}; }
        QString backupsRoot() const override { return {}; }
        bool isAppRunning(const QUrl &) const override { return false; }
        bool keepsEarlierVersions = false;
    } backupFacts;
    std::unique_ptr<MainWindowContext> windowContext;
};

} // namespace quillmoss::test
