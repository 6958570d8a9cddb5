#include "SettingsWindowFixture.h"

#include "platform/UrlOpener.h"
#include "support/Eventually.h"
#include "support/FakeTools.h"
#include "support/LogCapture.h"
#include "ui/foundation/TellingUrlOpener.h"
#include "ui/foundation/UiLog.h"

#include <QQmlComponent>
#include <QQuickItem>

#include <memory>

namespace quillmoss::test {
namespace {

const QString noSettings = QStringLiteral("This computer has no System Settings to open.");
const QString noSite = QStringLiteral("This copy of Quillmoss has no web site to open.");

// Every button that leads out of the program ends in something the user sees: what it names
// opens, or the window says why it did not. The opener is the program's: the desktop's (a
// stand-in xdg-open that records what it is handed) telling through the window's toast.
class LinkNoticeQml : public SettingsWindowFixture
{
protected:
    LinkNoticeQml() { notificationCenter.status = NotificationCenter::AuthorizationStatus::denied; }

    std::unique_ptr<QQuickItem> settingsOn(const QString &tab, const QString &websiteRoot)
    {
        defaults.setString(QStringLiteral("settings.tab"), tab);
        // Without the support form's sender: these views only lead out of the program.
        SettingsContext::Parts parts = settingsParts(false);
        parts.notifier = &notifier;
        parts.activation = &activation;
        parts.urls = &urls;
        parts.websiteRoot = websiteRoot;
        auto view = settingsContent(parts);
        if (view)
            harness.render(*view);
        return view;
    }

    // The main window's content on its first-run page.
    std::unique_ptr<QQuickItem> firstRunPage()
    {
        onboarding = std::make_unique<OnboardingState>(defaults);
        onboarding->setPageServices({.notifier = notifier, .activation = activation, .urls = urls});
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SheetContent.qml")));
        auto view = FoundationHarness::createItem(
            component, {{QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)},
                        {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(onboarding.get())}});
        if (view)
            harness.render(*view);
        return view;
    }

    // The button under `root` that reads `title`, found through the items the lists made.
    // Whether `item` is a QMButton, or a type made from one (an alert's buttons are).
    static bool isButton(const QQuickItem &item)
    {
        for (const QMetaObject *type = item.metaObject(); type != nullptr; type = type->superClass()) {
            if (QByteArray(type->className()).startsWith("QMButton"))
                return true;
        }
        return false;
    }

    static QQuickItem *button(QQuickItem &root, const QString &title)
    {
        for (QQuickItem *child : root.childItems()) {
            if (isButton(*child) && child->property("title").toString() == title && child->isVisible())
                return child;
            if (QQuickItem *found = button(*child, title))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *named(QQuickItem &root, const QString &name)
    {
        for (QQuickItem *child : root.childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = named(*child, name))
                return found;
        }
        return nullptr;
    }

    // What the toast pill over `root` says; empty when the view has none or it is hidden.
    static QString toastOn(QQuickItem &root)
    {
        QQuickItem *pill = named(root, QStringLiteral("toastPill"));
        if (!pill || !pill->parentItem() || !pill->parentItem()->property("shows").toBool())
            return {};
        return pill->parentItem()->property("message").toString();
    }

    // The toast of an earlier press has gone.
    void toastGone()
    {
        clock.advance(ShortcutCenter::toastDuration);
        eventually([&] { return !shortcuts.showsToast(); });
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QStringList &call : desktopTools.calls(QStringLiteral("xdg-open")))
            urls += call;
        return urls;
    }

    FakeTools desktopTools;
    TellingUrlOpener urls{
        UrlOpener::desktop(desktopTools.add(QStringLiteral("xdg-open"))),
        [this](const QString &message) { shortcuts.showToast(message, QStringLiteral("info.circle")); }};
};

TEST_F(LinkNoticeQml, EverySettingsButtonThatLeadsOutOpensOrSaysWhyNot)
{
    const struct {
        const char *tab;
        const char *root;
        const char *button;
        // Either the page the desktop is handed, or the toast.
        const char *opens;
        QString says;
    } cases[] = {
        {"general", "", "Open Notification Settings", nullptr, noSettings},
        {"general", "", "Open App Management", nullptr, noSettings},
        {"about", "", "Privacy", nullptr, noSite},
        {"about", "", "Support", nullptr, noSite},
        {"about", "https://quillmoss.example", "Privacy", "https://quillmoss.example/privacy.html", {}},
        {"about", "https://quillmoss.example", "Support", "https://quillmoss.example/support.html", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " / " + c.root + " / " + c.button);
        toastGone();
        const QStringList before = opened();
        const auto view = settingsOn(QString::fromUtf8(c.tab), QString::fromUtf8(c.root));
        ASSERT_TRUE(view);
        QQuickItem *pressed = nullptr;
        ASSERT_TRUE(eventually([&] { return (pressed = button(*view, QString::fromUtf8(c.button))) != nullptr; }));
        LogCapture log;
        ASSERT_TRUE(QMetaObject::invokeMethod(pressed, "clicked"));
        if (c.opens) {
            EXPECT_TRUE(eventually([&] { return opened().mid(before.size()) == QStringList{c.opens}; }));
            EXPECT_FALSE(shortcuts.showsToast());
        } else {
            EXPECT_TRUE(eventually([&] { return toastOn(*view) == c.says; })) << toastOn(*view).toStdString();
            EXPECT_EQ(opened(), before);
            // Said once in the log too, in the window's own category.
            int lines = 0;
            for (const LogLine &line : log.lines())
                lines += line.category == QLatin1String(lcUi().categoryName()) && line.level == QtInfoMsg;
            EXPECT_EQ(lines, 1);
        }
    }
}

TEST_F(LinkNoticeQml, LicensesShowTheCarriedNoticesInTheWindow)
{
    const auto view = settingsOn(QStringLiteral("about"), QStringLiteral("https://quillmoss.example"));
    ASSERT_TRUE(view);
    QQuickItem *sheet = named(*view, QStringLiteral("licensesSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->isVisible());
    QQuickItem *licenses = nullptr;
    ASSERT_TRUE(eventually([&] { return (licenses = button(*view, QStringLiteral("Licenses"))) != nullptr; }));
    ASSERT_TRUE(QMetaObject::invokeMethod(licenses, "clicked"));
    EXPECT_TRUE(eventually([&] { return sheet->isVisible(); }));
    EXPECT_TRUE(opened().isEmpty()) << "nothing leaves the program";
    QQuickItem *text = named(*sheet, QStringLiteral("licenseText"));
    ASSERT_TRUE(text);
    for (const char *part : {"Qt 6", "QCoro", "libplist", "libarchive", "libsodium", "OpenSSL", "simdjson"})
        EXPECT_TRUE(text->property("text").toString().contains(QString::fromUtf8(part))) << part;
    harness.render(*view);

    // Done closes it, and the next press shows it again.
    QQuickItem *done = button(*sheet, QStringLiteral("Done"));
    ASSERT_TRUE(done);
    ASSERT_TRUE(QMetaObject::invokeMethod(done, "clicked"));
    EXPECT_TRUE(eventually([&] { return !sheet->isVisible(); }));
    ASSERT_TRUE(QMetaObject::invokeMethod(licenses, "clicked"));
    EXPECT_TRUE(eventually([&] { return sheet->isVisible(); }));
}

TEST_F(LinkNoticeQml, TheFirstRunPagesButtonsSayWhatThisComputerLacks)
{
    for (const char *title : {"Open App Management", "Open Notification Settings"}) {
        SCOPED_TRACE(title);
        toastGone();
        const auto view = firstRunPage();
        ASSERT_TRUE(view);
        QQuickItem *pressed = nullptr;
        ASSERT_TRUE(eventually([&] { return (pressed = button(*view, QString::fromUtf8(title))) != nullptr; }));
        ASSERT_TRUE(QMetaObject::invokeMethod(pressed, "clicked"));
        EXPECT_TRUE(eventually([&] { return toastOn(*view) == noSettings; })) << toastOn(*view).toStdString();
        EXPECT_TRUE(opened().isEmpty());
    }
}

// What the window says for each way a link fails, once per press, and nothing when it opens.
TEST(TellingUrlOpener, SaysOncePerPressWhyALinkDidNotOpen)
{
    const struct {
        const char *name;
        QStringList links;
        int exitCode;
        bool withOpener;
        QStringList says;
    } cases[] = {
        {"a System Settings pane, offered under three names",
         {QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AppBundles"),
          QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AppManagement"),
          QStringLiteral("x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension")},
         0,
         true,
         {QStringLiteral("This computer has no System Settings to open.")}},
        {"an app's store page",
         {QStringLiteral("macappstore://apps.apple.com/app/id42?mt=12")},
         0,
         true,
         {QStringLiteral("This computer has no App Store to open.")}},
        {"a web page a browser took", {QStringLiteral("https://example.com/notes")}, 0, true, {}},
        {"a web page the opener failed",
         {QStringLiteral("https://user:secret@example.com/notes?token=1")},
         3,
         true,
         {QStringLiteral("No browser opened https://example.com/notes.")}},
        {"a web page with no opener",
         {QStringLiteral("https://example.com/notes")},
         0,
         false,
         {QStringLiteral("No browser opened https://example.com/notes.")}},
        {"a local file",
         {QStringLiteral("file:///etc/hosts")},
         0,
         true,
         {QStringLiteral("Nothing on this computer opens file:///etc/hosts.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools tools;
        const QString program = tools.add(QStringLiteral("xdg-open"), FakeTool{.exitCode = c.exitCode});
        QStringList said;
        TellingUrlOpener urls(UrlOpener::desktop(c.withOpener ? program : QString()),
                              [&said](const QString &message) { said.append(message); });
        QList<QUrl> links;
        for (const QString &link : c.links)
            links.append(QUrl(link));
        const bool opened = QCoro::waitFor(links.size() > 1 ? urls.openFirst(links) : urls.open(links.first()));
        EXPECT_EQ(opened, c.says.isEmpty());
        EXPECT_EQ(said, c.says);
    }
}

} // namespace
} // namespace quillmoss::test
