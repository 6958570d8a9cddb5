/*
 * Loads the app module's QML files from the resources into a real engine, over real presenters and
 * recording doubles, and fails on a load error or an engine warning. The first test goes through a
 * table of files and the properties they are handed, once with onboarding still to do and once
 * with it done. The second makes the main window's content alone and follows the first-run page
 * from its appearance to its removal.
 */
#include "app/AppShellActions.h"
#include "app/MenuCommands.h"
#include "app/MenuPeekPresenter.h"
#include "app/OnboardingState.h"
#include "app/PanelContext.h"
#include "app/SelfUpdateWindow.h"
#include "app/WhatsNewPresenter.h"
#include "core/Clock.h"
#include "platform/AppActivation.h"
#include "platform/SystemPaths.h"
#include "records/AppTranslator.h"
#include "scan/Notifier.h"
#include "support/FakeDesktop.h"
#include "support/InMemoryUserDefaults.h"
#include "support/ModelFixture.h"
#include "support/RecordingNotificationCenter.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/menubar/MenuBarPanelPresenter.h"
#include "ui/menubar/OnboardingPresenter.h"
#include "ui/menubar/RecordingQueueActions.h"
#include "ui/window/ShortcutCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;

// Takes the model factory, the records, the history, the clock and a first set of defaults from
// the model fixture.
class AppQml : public test::ModelFixture
{};

// Every QML file of the app's module loads with what its window host hands it, without a
// warning; a file this table does not know fails the test until it is added.
TEST_F(AppQml, EveryFileLoadsWithoutAWarning)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/App");
    // Each file with the properties its host or its parent hands it.
    const struct {
        QString file;
        // Names looked up in the map of handed objects below; a new name needs an entry there as
        // well.
        QStringList properties;
    } files[] = {{"CommandMenu.qml", {"commands"}},
                 {"FeedbackForm.qml", {"context"}},
                 {"GlassCard.qml", {}},
                 {"MainMenuBar.qml", {"commands"}},
                 {"MenuBarPanel.qml", {"context"}},
                 {"MenuPeek.qml", {"presenter"}},
                 {"PeekMark.qml", {}},
                 {"PeekPaper.qml", {}},
                 {"PeekRow.qml", {}},
                 {"SelfUpdateView.qml", {"updateWindow"}},
                 {"SettingsContent.qml", {"shortcuts"}},
                 {"SheetContent.qml", {"shortcuts", "onboarding", "commands"}},
                 {"WhatsNewCell.qml", {"item"}},
                 {"WhatsNewView.qml", {"presenter"}}};
    QStringList known;
    for (const auto &f : files)
        known.append(f.file);
    // Compared as lists, in name order, so a new file has to go into the table at its alphabetical
    // place.
    EXPECT_EQ(QDir(module).entryList({"*.qml"}, QDir::Files, QDir::Name), known);

    const std::unique_ptr<QuillmossModel> realModel = makeModel();
    realModel->setRecords({makeRecord("com.example.pending", QStringLiteral("2.0")), makeRecord("com.example.other")});
    ToolShell toolShell{SystemPaths(test::systemRoot())};
    // Takes the fixture's defaults; inside the loop below a local store of the same name shadows
    // them.
    ToolCenter tools{toolShell, defaults, clock, *history, SystemPaths(test::systemRoot())};
    test::RecordingQueueActions queueActions(*realModel);
    // Both states are loaded because the main window's content depends on them: the first-run page
    // shows until hasCompletedOnboarding is set. Store, engine and presenters are new in each
    // pass, so nothing carries over.
    for (const bool onboarding : {true, false}) {
        test::InMemoryUserDefaults defaults;
        const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
        if (!onboarding)
            defaults.setBool(QStringLiteral("hasCompletedOnboarding"), true);
        const AppTranslator translator(defaults, global);
        Foundation foundation(defaults, translator, nullptr);
        QQmlEngine engine;
        // Must come before any component is loaded, as the module's files rely on what the
        // foundation gives the engine.
        foundation.attach(engine);
        QList<QQmlError> warnings;
        // Printing is off because the collected warnings are reported as test failures at the end
        // of the pass.
        engine.setOutputWarningsToStandardError(false);
        QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { warnings += list; });
        ShortcutCenter shortcuts(defaults, Clock::system());
        OnboardingState state(defaults);
        test::RecordingUrlOpener urls;
        MenuCommands commands(
            {.shortcuts = shortcuts, .urls = urls, .websiteRoot = {}, .exportApps = {}, .importApps = {}});
        SelfUpdateWindow updateWindow;
        // Gives the update window an offer, so its view loads with versions and a link to show
        // rather than empty.
        updateWindow.showOffer(QStringLiteral("1.5.3"), QStringLiteral("1.5.2"),
                               QUrl(QStringLiteral("https://example.com/n")), SelfUpdateWindow::Action::download);
        AppShellActions shell(defaults, {}, [] {});
        PanelContext panel({.model = *realModel,
                            .history = *history,
                            .tools = tools,
                            .clock = clock,
                            .queueActions = queueActions,
                            .shortcuts = shortcuts,
                            .shell = shell});
        WhatsNewPresenter whatsNew({.model = *realModel, .defaults = defaults});
        MenuPeekPresenter *peek = qobject_cast<MenuPeekPresenter *>(whatsNew.peek());
        // Stored as plain QObject pointers, the form in which QML takes objects, whatever their
        // class. The item is the exception: it is a value taken from the first grid row.
        const QVariantMap handed = {{QStringLiteral("updateWindow"), QVariant::fromValue<QObject *>(&updateWindow)},
                                    {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)},
                                    {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(&state)},
                                    {QStringLiteral("commands"), QVariant::fromValue<QObject *>(&commands)},
                                    {QStringLiteral("context"), QVariant::fromValue<QObject *>(&panel)},
                                    {QStringLiteral("item"), QVariant::fromValue(whatsNew.gridRows().first().first)}};
        for (const auto &f : files) {
            SCOPED_TRACE(f.file.toStdString());
            QVariantMap properties;
            // "presenter" is not in the map, so the lookup yields an invalid value that the lines
            // below replace with the right object.
            for (const QString &name : f.properties)
                properties.insert(name, handed.value(name));
            // Each view of the sheet gets the presenter of its own kind.
            if (f.properties.contains("presenter"))
                properties.insert("presenter", QVariant::fromValue<QObject *>(f.file == u"MenuPeek.qml"
                                                                                  ? static_cast<QObject *>(peek)
                                                                                  : &whatsNew));
            // The module path already starts with a colon, so "qrc" in front makes it a URL:
            // GlassCard.qml becomes qrc:/qt/qml/Quillmoss/App/GlassCard.qml.
            QQmlComponent component(&engine, QUrl(QStringLiteral("qrc") + module + u'/' + f.file));
            // Stops the test rather than going on, since creating an object from a component that
            // is not ready is not an option.
            ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
            // The support form is made over the Settings window's context, not the panel's, and
            // the window's tests make it there; here it is only compiled.
            if (f.file == u"FeedbackForm.qml")
                continue;
            // The properties are set before creation completes, as required properties need. The
            // object lives for one turn of the loop, so it is gone before the presenters it was
            // handed.
            const std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
            // A menu is a popup; everything else is an item.
            const bool isMenu = f.file == QLatin1String("CommandMenu.qml");
            // Casting null gives null, so a failed creation fails the item branch too, not just
            // the one for the menu.
            EXPECT_TRUE(isMenu ? object != nullptr : qobject_cast<QQuickItem *>(object.get()) != nullptr)
                << component.errorString().toStdString();
            // The panel starts its own presenter over the context it is handed.
            if (f.file == u"MenuBarPanel.qml" && object) {
                // Found among the object's children because the test never hands this presenter
                // in; it must exist and be ready as soon as creation returns.
                const auto *presenter = object->findChild<MenuBarPanelPresenter *>();
                EXPECT_TRUE(presenter && presenter->isReady());
            }
        }
        // Reported after all the files, so that one pass shows every warning it collected,
        // including any raised while the objects were destroyed.
        for (const QQmlError &warning : std::as_const(warnings))
            ADD_FAILURE() << warning.toString().toStdString();
    }
}

// The main window's content shows the first-run page over a presenter it declares over the
// onboarding state's page services; its Continue finishes the first run once, and the page goes.
TEST_F(AppQml, TheFirstRunPageFinishesTheFirstRunOnce)
{
    // Left empty: hasCompletedOnboarding is unset, which is what makes the first-run page appear.
    test::InMemoryUserDefaults defaults;
    const test::InMemoryUserDefaults global({}, UserDefaults::Access::ReadOnly);
    const AppTranslator translator(defaults, global);
    Foundation foundation(defaults, translator, nullptr);
    QQmlEngine engine;
    foundation.attach(engine);
    test::RecordingNotificationCenter center;
    Notifier notifier(center, defaults, global, Clock::system());
    AppActivation activation;
    test::RecordingUrlOpener urls;
    OnboardingState state(defaults);
    // Has to precede making the content, because the page's presenter is created with it and uses
    // these services straight away.
    state.setPageServices({.notifier = notifier, .activation = activation, .urls = urls});
    int passes = 0;
    // Counts how often finishing the first run sets off the automatic update pass.
    state.setAutoUpdatePass([&] { ++passes; });
    ShortcutCenter shortcuts(defaults, Clock::system());

    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SheetContent.qml")));
    // Qt 6.4 crashes making an object of a component that failed to load.
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    const std::unique_ptr<QObject> content(component.createWithInitialProperties(
        {{QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)},
         {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(&state)}}));
    ASSERT_TRUE(content) << component.errorString().toStdString();
    const auto presenters = content->findChildren<OnboardingPresenter *>();
    // Exactly one shows that the page is there and was made once; the later checks work on this
    // presenter.
    ASSERT_EQ(presenters.size(), 1);
    // The page read the permission as it appeared: the centre answers "authorized".
    EXPECT_TRUE(presenters.first()->showsNotificationsBadge());

    presenters.first()->finish();
    // A second Continue, as from a double click, before the page has been removed. It must not
    // start another pass.
    presenters.first()->finish();
    EXPECT_EQ(passes, 1);
    EXPECT_FALSE(state.showsOnboarding());
    // The page is removed by a deferred delete, which would wait for an event loop that does not
    // run here. Null means for any receiver, so the presenter goes along with its page.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(content->findChildren<OnboardingPresenter *>().isEmpty());
}
