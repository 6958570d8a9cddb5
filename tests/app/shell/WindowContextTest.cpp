#include "ScannedSampleMac.h"

#include "app/AppUpdater.h"
#include "app/AppWiring.h"
#include "app/InstallerKit.h"
#include "app/SelfUpdates.h"
#include "app/SelfUpdatesOnDemand.h"
#include "app/WindowContexts.h"
#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "core/Clock.h"
#include "platform/AppLocator.h"
#include "platform/LauncherBadge.h"
#include "platform/Platform.h"
#include "platform/UrlOpener.h"
#include "ui/foundation/QmlPresenter.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;

namespace {

// A presenter as a view declares it: its dependencies are required, set from a window's context.
class ContextReader : public QmlPresenter
{
    Q_OBJECT
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls REQUIRED)
    Q_PROPERTY(quillmoss::AppLocator *apps READ appLocator WRITE setAppLocator)
public:
    using QmlPresenter::QmlPresenter;

    AppLocator *appLocator() const { return m_apps.get(); }
    void setAppLocator(AppLocator *apps) { m_apps = apps ? apps->shared_from_this() : nullptr; }

    Clock *clock = nullptr;
    UrlOpener *urls = nullptr;
    std::shared_ptr<AppLocator> apps;
    int starts = 0;

protected:
    void start() override
    {
        ++starts;
        clock = m_clock;
        urls = m_urls;
        apps = m_apps;
    }

private:
    Clock *m_clock = nullptr;
    UrlOpener *m_urls = nullptr;
    std::shared_ptr<AppLocator> m_apps;
};

// A presenter built over another: it must find that one started when it starts.
class Follower : public QmlPresenter
{
    Q_OBJECT
    Q_PROPERTY(QObject *over MEMBER m_over REQUIRED)
public:
    using QmlPresenter::QmlPresenter;

    int starts = 0;
    bool overHadStarted = false;

protected:
    void start() override
    {
        ++starts;
        overHadStarted = qobject_cast<ContextReader *>(m_over)->starts == 1;
    }
    QmlPresenter *builtOver() const override { return qobject_cast<QmlPresenter *>(m_over); }

private:
    QObject *m_over = nullptr;
};

class SilentBadge final : public LauncherBadge
{
public:
    void show(const Entry &) override {}
};

class WindowContextsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mac.isReady());
        qmlRegisterType<ContextReader>("WindowContextTest", 1, 0, "ContextReader");
        qmlRegisterType<Follower>("WindowContextTest", 1, 0, "Follower");
        contexts = std::make_unique<WindowContexts>(mac.wiring(),
                                                    WindowContexts::Shell{.shortcuts = shortcuts,
                                                                          .notices = hub,
                                                                          .ownInfo = {},
                                                                          .openSettings = [this] { ++settingsOpened; },
                                                                          .badge = std::make_unique<SilentBadge>()});
        engine.setOutputWarningsToStandardError(false);
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) { warnings += list; });
    }

    // What the sample's scan left running off the main thread ends while its wiring is there.
    void TearDown() override
    {
        do {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (QThreadPool::globalInstance()->activeThreadCount() > 0);
    }

    // `body` inside an item that is handed the main window's context.
    std::unique_ptr<QObject> create(const QByteArray &body)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport WindowContextTest\n"
                          "Item { required property QtObject context\n"
                              + body + "\n}",
                          QUrl(QStringLiteral("qrc:/WindowContextTest.qml")));
        std::unique_ptr<QObject> made(component.createWithInitialProperties(
            {{QStringLiteral("context"), QVariant::fromValue<QObject *>(&contexts->main())}}));
        for (const QQmlError &error : component.errors())
            errors.append(error.toString());
        return made;
    }

    ScannedSampleMac mac;
    int settingsOpened = 0;
    NotificationHub hub;
    ShortcutCenter shortcuts{*mac.wiring().platform().defaults, mac.wiring().platform().clock};
    std::unique_ptr<WindowContexts> contexts;
    QQmlEngine engine;
    QList<QQmlError> warnings;
    QStringList errors;
};

} // namespace

// The services travel through QML from the context's typed properties into a presenter's
// properties of the same types, the app locator still shared with its owner, and the presenter
// starts once, with all set.
TEST_F(WindowContextsTest, APresenterDeclaredInQmlReceivesTheContextsServices)
{
    const std::unique_ptr<QObject> root =
        create("readonly property bool readerReady: reader.ready\n"
               "ContextReader { id: reader; objectName: \"reader\"; clock: context.clock; urls: context.urls;"
               " apps: context.apps }");
    ASSERT_TRUE(root) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.first().toString().toStdString();
    auto *reader = root->findChild<ContextReader *>(QStringLiteral("reader"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->starts, 1);
    EXPECT_EQ(reader->clock, &mac.wiring().platform().clock);
    EXPECT_EQ(reader->urls, mac.wiring().platform().urls.get());
    ASSERT_TRUE(reader->apps);
    EXPECT_EQ(reader->apps.get(), contexts->main().apps());
    EXPECT_TRUE(reader->isReady());
    EXPECT_TRUE(root->property("readerReady").toBool());
}

// Whichever of the two QML completes first, the one built over the other starts second, once.
TEST_F(WindowContextsTest, APresenterBuiltOverAnotherStartsAfterIt)
{
    const QByteArray reader = "ContextReader { id: reader; clock: context.clock; urls: context.urls }\n";
    const QByteArray follower = "Follower { objectName: \"follower\"; over: reader }\n";
    for (const QByteArray &body : {reader + follower, follower + reader}) {
        const std::unique_ptr<QObject> root = create(body);
        ASSERT_TRUE(root) << errors.join(u'\n').toStdString();
        auto *made = root->findChild<Follower *>(QStringLiteral("follower"));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->starts, 1);
        EXPECT_TRUE(made->overHadStarted);
        EXPECT_TRUE(made->isReady());
    }
}

TEST_F(WindowContextsTest, APresenterMissingARequiredServiceIsNotMade)
{
    const std::unique_ptr<QObject> root = create("ContextReader { clock: context.clock }");
    EXPECT_FALSE(root);
    EXPECT_TRUE(errors.join(u'\n').contains(QStringLiteral("Required property urls was not initialized")))
        << errors.join(u'\n').toStdString();
}

// The three windows are built over the program's own objects, and the main window's host reads
// its stores from the same context, so the two cannot disagree.
TEST_F(WindowContextsTest, TheContextsAndTheHostsStoresHoldTheProgramsOwnObjects)
{
    AppWiring &wiring = mac.wiring();
    MainWindowContext &main = contexts->main();
    SettingsContext &settings = contexts->settings();
    PanelContext &panel = contexts->panel();
    for (QuillmossModel *model : {main.model(), settings.model(), panel.model()})
        EXPECT_EQ(model, &wiring.model());
    for (Clock *clock : {main.clock(), settings.clock(), panel.clock()})
        EXPECT_EQ(clock, &wiring.platform().clock);
    for (HistoryStore *history : {main.history(), settings.history(), panel.history()})
        EXPECT_EQ(history, &wiring.history());
    for (ToolCenter *tools : {main.tools(), settings.tools(), panel.tools()})
        EXPECT_EQ(tools, &wiring.tools());
    for (ShortcutCenter *centre : {main.shortcuts(), settings.shortcuts(), panel.shortcuts()})
        EXPECT_EQ(centre, &shortcuts);
    EXPECT_EQ(main.queue(), &wiring.queue());
    EXPECT_EQ(main.move(), &wiring.move());
    EXPECT_EQ(settings.move(), &wiring.move());
    EXPECT_EQ(main.notices(), &hub);
    EXPECT_EQ(main.rollback(), &wiring.rollback());
    EXPECT_EQ(settings.rollback(), &wiring.rollback());
    EXPECT_EQ(main.foundation(), &wiring.foundation());
    EXPECT_EQ(main.http(), &wiring.httpClient());
    EXPECT_EQ(settings.chooser(), wiring.platform().fileChooser.get());
    EXPECT_EQ(main.urls(), wiring.platform().urls.get());
    EXPECT_EQ(settings.urls(), wiring.platform().urls.get());
    // One shell and one set of queue actions for every window.
    EXPECT_EQ(settings.shell(), main.shell());
    EXPECT_EQ(panel.shell(), main.shell());
    EXPECT_EQ(panel.queueActions(), settings.queueActions());
    // No updater is made where none runs.
    EXPECT_EQ(main.updater(), nullptr);
    EXPECT_EQ(settings.selfUpdate(), nullptr);

    main.shell()->openSettings();
    EXPECT_EQ(settingsOpened, 1);
    // The backup facts read the store the installs keep their data backups in.
    EXPECT_EQ(&wiring.rollback().store().data, &wiring.installer().dataBackups());
    EXPECT_EQ(main.backups()->backupsRoot(),
              wiring.installer().store().availableBackupsRoot().value_or(wiring.installer().store().backupsRoot()));
}

// The program's updater is made on the first read of either window's context, once, and is the
// one both windows see.
TEST_F(WindowContextsTest, TheUpdaterIsMadeOnTheFirstReadOnly)
{
    AppWiring &wiring = mac.wiring();
    int made = 0;
    SelfUpdatesOnDemand updates([&] {
        ++made;
        return std::make_unique<SelfUpdates>(wiring.platform(), wiring.installer(), QList<QSslCertificate>(), [] {});
    });
    WindowContexts withUpdater(wiring, {.shortcuts = shortcuts,
                                        .notices = hub,
                                        .ownInfo = {},
                                        .openSettings = [] {},
                                        .badge = std::make_unique<SilentBadge>(),
                                        .updates = &updates});
    EXPECT_EQ(updates.made(), nullptr);
    QObject *first = withUpdater.main().updater();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, &updates.get().updater());
    EXPECT_EQ(withUpdater.main().updater(), first);
    withUpdater.settings().selfUpdate();
    EXPECT_EQ(made, 1);
}

#include "WindowContextTest.moc"
