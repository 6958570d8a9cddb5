#include "Scenario.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cstdlib>

namespace quillmoss::e2e {
namespace {

// The sample's stand-ins for the four tool managers, as the Tools page lists one outdated
// package of each, and the listing that is their check.
struct StandIn {
    const char *manager;
    const char *tool;
    const char *check;
    const char *package;
    const char *installed;
    const char *offered;
};

constexpr StandIn standIns[] = {
    {"Homebrew", "brew", "outdated --formula --json=v2", "testball", "0.0.1", "0.1"},
    {"npm", "npm", "outdated -g --json", "dog", "1.0.1", "2.0.0"},
    {"pnpm", "pnpm", "outdated -g --format json", "is-positive", "1.0.0", "3.1.0"},
    {"uv", "uv", "tool list --outdated --show-version-specifiers", "black", "24.2.0", "24.3.0"},
};

QString standInsFolder()
{
    return qEnvironmentVariable("E2E_TOOLS");
}

// Every command line the stand-in `tool` was run with so far, its arguments joined by blanks,
// as the kernel handed them over.
QStringList commandLinesOf(const char *tool)
{
    QStringList lines;
    for (int call = 1;; ++call) {
        QFile cmdline(QStringLiteral("%1/calls/%2/%3/cmdline").arg(standInsFolder(), QLatin1String(tool)).arg(call));
        if (!cmdline.open(QIODevice::ReadOnly))
            return lines;
        QList<QByteArray> argv = cmdline.readAll().split('\0');
        if (!argv.isEmpty() && argv.last().isEmpty())
            argv.removeLast();
        // The interpreter and the script come before the program's arguments.
        QStringList arguments;
        for (qsizetype index = 2; index < argv.size(); ++index)
            arguments.append(QString::fromUtf8(argv[index]));
        lines.append(arguments.join(QLatin1Char(' ')));
    }
}

// The version of `package` that the stand-in manager keeps installed, empty when none.
QString shelvedVersion(const char *shelf, const QString &package)
{
    QFile file(QStringLiteral("%1/shelves/%2").arg(standInsFolder(), QLatin1String(shelf)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() >= 2 && QString::fromUtf8(fields[0]) == package)
            return QString::fromUtf8(fields[1]);
    }
    return {};
}

// Whether a showing item named `name` sits on the same line as `anchor`.
bool onLineOf(const std::vector<AccessibleItem> &items, const AccessibleItem &anchor, const std::string &name)
{
    return std::any_of(items.begin(), items.end(), [&](const AccessibleItem &item) {
        return item.showing && item.name == name && std::abs(item.extents.centreY() - anchor.extents.centreY()) < 16;
    });
}

std::optional<AccessibleItem> onLineOf(const std::vector<AccessibleItem> &items, const AccessibleItem &anchor,
                                       const std::string &name, const std::string &role)
{
    for (const AccessibleItem &item : items) {
        if (item.showing && item.name == name && item.role == role
            && std::abs(item.extents.centreY() - anchor.extents.centreY()) < 16)
            return item;
    }
    return std::nullopt;
}

QJsonArray historyOnDisk(const QString &dataHome)
{
    QFile file(dataHome + QStringLiteral("/Quillmoss/history.json"));
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).array() : QJsonArray();
}

std::optional<QJsonObject> historyEntry(const QString &dataHome, const QString &name, const char *outcome)
{
    for (const QJsonValue &entry : historyOnDisk(dataHome)) {
        if (entry[QStringLiteral("name")].toString() == name
            && entry[QStringLiteral("outcome")].toObject().contains(QLatin1String(outcome)))
            return entry.toObject();
    }
    return std::nullopt;
}

TEST_F(Scenario, TheToolsPageChecksEveryManagerUpdatesOneToolAndRecordsIt)
{
    const std::optional<AccessibleItem> toolsPage = tree->find("Tools", "push button");
    ASSERT_TRUE(toolsPage);
    x->click(toolsPage->extents);
    // What lies above or below the window's edges comes into view as the user scrolls to it.
    const auto scrolledTo = [&](const std::string &name, const std::string &role, int ms) {
        std::optional<AccessibleItem> found;
        within(ms, [&] {
            // Found where it rests, at the same place in two readings in a row: a page still
            // gliding from the wheel would move it away from under the pointer.
            const std::optional<AccessibleItem> before = found;
            if ((found = tree->find(name, role)))
                return before && before->extents.x == found->extents.x && before->extents.y == found->extents.y;
            const ScreenRect window = windowPlace();
            for (const AccessibleItem &item : tree->items()) {
                if (item.name == name && item.role == role && item.extents.height > 0) {
                    x->scroll(window, item.extents.centreY() > window.centreY() ? 2 : -2);
                    break;
                }
            }
            return false;
        });
        return found;
    };

    // Each manager is off until the user says so, once, in the question that warns of it.
    for (const StandIn &standIn : standIns) {
        SCOPED_TRACE(standIn.manager);
        const std::string turnOn = std::string("Turn on ") + standIn.manager;
        std::optional<AccessibleItem> offer;
        std::vector<AccessibleItem> both;
        // A press while the cards above still drop in can miss the moving button: pressed
        // again where it came to rest. The question, once up, takes every press outside it.
        bool asked = false;
        for (int press = 0; press < 3 && !asked; ++press) {
            offer = scrolledTo(turnOn, "push button", 15000);
            ASSERT_TRUE(offer) << "the page offers no way to turn it on";
            x->click(offer->extents);
            asked = within(5000, [&] {
                both = tree->findAll([&](const AccessibleItem &item) { return item.name == turnOn; });
                return both.size() == 2;
            });
        }
        ASSERT_TRUE(asked) << "no question before turning it on";
        const auto confirm = std::find_if(both.begin(), both.end(), [&](const AccessibleItem &item) {
            return item.extents.x != offer->extents.x || item.extents.y != offer->extents.y;
        });
        ASSERT_NE(confirm, both.end());
        x->click(confirm->extents);
        ASSERT_TRUE(within(10000, [&] { return !tree->find(turnOn); })) << "still off after the question";
    }

    std::vector<AccessibleItem> items;
    for (const StandIn &standIn : standIns) {
        SCOPED_TRACE(standIn.manager);
        const std::string select = std::string("Select ") + standIn.package;
        const std::optional<AccessibleItem> row = scrolledTo(select, "push button", 60000);
        ASSERT_TRUE(row) << "no row for " << standIn.package;
        items = tree->items();
        EXPECT_TRUE(onLineOf(items, *row, standIn.installed)) << "installed " << standIn.installed;
        EXPECT_TRUE(onLineOf(items, *row, standIn.offered)) << "offered " << standIn.offered;
        const QStringList ran = commandLinesOf(standIn.tool);
        EXPECT_TRUE(ran.contains(QLatin1String(standIn.check))) << "ran: " << ran.join(u" | ").toStdString();
    }
    x->scroll(windowPlace(), -20);
    keepBothLooks("tools");

    const StandIn &uv = standIns[3];
    const std::optional<AccessibleItem> row = scrolledTo(std::string("Select ") + uv.package, "push button", 10000);
    ASSERT_TRUE(row);
    const std::optional<AccessibleItem> update = onLineOf(tree->items(), *row, "update", "push button");
    ASSERT_TRUE(update) << "the row offers no update";
    x->click(update->extents);
    EXPECT_TRUE(within(60000, [&] { return shelvedVersion("uv", uv.package) == uv.offered; }))
        << "uv keeps " << shelvedVersion("uv", uv.package).toStdString();
    EXPECT_TRUE(commandLinesOf(uv.tool).contains(QStringLiteral("tool upgrade ") + uv.package));

    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    std::optional<QJsonObject> recorded;
    ASSERT_TRUE(within(30000, [&] { return (recorded = historyEntry(dataHome, uv.package, "updated")).has_value(); }))
        << QJsonDocument(historyOnDisk(dataHome)).toJson().toStdString();
    EXPECT_EQ((*recorded)["kind"].toString(), "tool");
    EXPECT_EQ((*recorded)["from"].toString(), uv.installed);
    EXPECT_EQ((*recorded)["to"].toString(), uv.offered);
    EXPECT_EQ((*recorded)["source"].toString(), "uv");

    const std::optional<AccessibleItem> historyPage = tree->find("History", "push button");
    ASSERT_TRUE(historyPage);
    x->click(historyPage->extents);
    ASSERT_TRUE(waitFor("What changed, and when.", "heading", 10000));
    ASSERT_TRUE(waitFor(uv.package, "push button", 10000)) << "no history entry for the tool";
    const std::vector<std::string> entry = labelsAfter(tree->items(), uv.package);
    const std::string updated = std::string("Updated from ") + uv.installed + " to " + uv.offered;
    EXPECT_NE(std::find(entry.begin(), entry.end(), updated), entry.end()) << updated;
}

// The move file the export saved in `folder`, empty when there is none (yet).
QString moveFileIn(const QString &folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("Quillmoss apps *.quillmoss")}, QDir::Files);
    return found.size() == 1 ? QDir(folder).filePath(found.first()) : QString();
}

// The names of a list in the file, joined by commas.
std::string namesIn(const QJsonValue &list)
{
    QStringList names;
    for (const QJsonValue &name : list.toArray())
        names.append(name.toString());
    return names.join(QLatin1Char(',')).toStdString();
}

// A second Mac for the move to set up: an empty home and system root of its own, and the
// program's own folders apart from the first copy's, so the two run side by side.
struct SecondMac {
    QString root;
    QString home;
    QString dataHome;
    QString systemRoot;

    explicit SecondMac(const QString &work)
        : root(work + QStringLiteral("/second-mac"))
        , home(root + QStringLiteral("/home"))
        , dataHome(root + QStringLiteral("/data"))
        , systemRoot(root + QStringLiteral("/root"))
    {}

    bool make() const
    {
        for (const QString &folder : {home, dataHome, root + QStringLiteral("/config"), root + QStringLiteral("/cache"),
                                      systemRoot + QStringLiteral("/Applications")}) {
            if (!QDir().mkpath(folder))
                return false;
        }
        // The single-instance lock lives here: this copy must not find the first one's.
        return QDir().mkdir(root + QStringLiteral("/runtime"))
               && QFile::setPermissions(root + QStringLiteral("/runtime"),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QMap<QString, QString> environment() const
    {
        return {{QStringLiteral("HOME"), home},
                {QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config")},
                {QStringLiteral("XDG_DATA_HOME"), dataHome},
                {QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache")},
                {QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime")},
                {QStringLiteral("QUILLMOSS_SYSTEM_ROOT"), systemRoot}};
    }
};

// The apps of the sample that the other Mac can install by itself, each by a source the move
// file carries.
constexpr const char *installableApps[] = {"Legacytool", "Mapmaker",  "Notekeeper",
                                           "Sketchpad",  "Syncagent", "Timekeep"};

TEST_F(Scenario, MoveExportsThisMacAndASecondMacIsOfferedItsApps)
{
    const QString home = QDir::homePath();
    const std::optional<AccessibleItem> fileMenu = waitFor("File", "", 10000);
    ASSERT_TRUE(fileMenu) << "no File menu";
    x->click(fileMenu->extents);
    const std::optional<AccessibleItem> exportApps = waitFor("Export Apps…", "", 10000);
    ASSERT_TRUE(exportApps) << "the File menu has no export";
    x->click(exportApps->extents);

    // The save panel opens on the home folder with the file's name filled in.
    const std::optional<AccessibleItem> save = waitFor("Save", "push button", 60000);
    ASSERT_TRUE(save) << "no save panel";
    x->click(save->extents);
    QString moveFile;
    ASSERT_TRUE(within(30000, [&] { return !(moveFile = moveFileIn(home)).isEmpty(); }))
        << "no move file in " << home.toStdString();
    QFile written(moveFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject document = QJsonDocument::fromJson(written.readAll()).object();
    EXPECT_EQ(document["format"].toInt(), 1);
    const QJsonArray apps = document["apps"].toArray();
    const auto notekeeper = std::find_if(apps.begin(), apps.end(),
                                         [](const QJsonValue &app) { return app["name"].toString() == "Notekeeper"; });
    ASSERT_NE(notekeeper, apps.end()) << QJsonDocument(document).toJson().toStdString();
    const QJsonObject kept = notekeeper->toObject();
    EXPECT_EQ(kept["version"].toString(), "2.1") << "the version on disk after the undone rollback";
    EXPECT_EQ(kept["teamID"].toString(), "SMPL123456");
    const QJsonObject tools = document["tools"].toObject();
    EXPECT_EQ(namesIn(tools["homebrew"]), "testball,wget");
    EXPECT_EQ(namesIn(tools["npm"]), "cat,chai,dog");
    EXPECT_EQ(namesIn(tools["uv"]), "black");
    const QString brewfile = QFileInfo(moveFile).path() + u'/' + QFileInfo(moveFile).completeBaseName() + ".Brewfile";
    // Both follow the move file once it is whole.
    std::optional<QJsonObject> exported;
    ASSERT_TRUE(within(10000, [&] {
        exported = historyEntry(qEnvironmentVariable("XDG_DATA_HOME"), "Move to a new Mac", "exported");
        return exported.has_value();
    })) << "the export was not recorded";
    ASSERT_TRUE(within(10000, [&] { return QFileInfo::exists(brewfile); })) << "no Brewfile beside it";
    EXPECT_EQ(exported->value("outcome")["exported"]["_0"].toInt(), apps.size());

    // Carried over to the other Mac, as on a stick.
    const SecondMac other(given.work);
    ASSERT_TRUE(other.make());
    const QString carried = other.home + u'/' + QFileInfo(moveFile).fileName();
    ASSERT_TRUE(QFile::copy(moveFile, carried));
    ASSERT_TRUE(QFile::copy(brewfile, other.home + u'/' + QFileInfo(brewfile).fileName()));

    ProgramUnderTest second(
        {given.program, given.extraCa, given.services, given.work + "/second-program.log", {}, other.environment()});
    ASSERT_TRUE(second.start()) << second.logTail().toStdString();
    std::optional<AccessibleTree> secondTree;
    const auto findThere = [&](const std::string &name, const std::string &role, int ms) {
        std::optional<AccessibleItem> found;
        within(ms, [&] {
            if (!secondTree)
                secondTree = AccessibleTree::ofProcess(second.pid());
            return secondTree && (found = secondTree->find(name, role)).has_value();
        });
        return found;
    };
    const auto failWith = [&] {
        return (secondTree ? secondTree->dump() : std::string("(not registered)")) + "\n--- it said:\n"
               + second.logTail().toStdString();
    };

    const std::optional<AccessibleItem> proceed = findThere("Continue", "push button", 60000);
    ASSERT_TRUE(proceed) << failWith();
    x->click(proceed->extents);
    ASSERT_TRUE(within(30000, [&] { return !secondTree->find("Continue", "push button"); })) << failWith();
    // A click that lands while the first-run page fades out opens no menu: the menu is asked
    // again until it shows (a second click on an open one closes it, the next opens it).
    std::optional<AccessibleItem> importApps;
    for (int attempt = 0; attempt < 6 && !importApps; ++attempt) {
        const std::optional<AccessibleItem> otherFileMenu = findThere("File", "", 60000);
        ASSERT_TRUE(otherFileMenu) << failWith();
        x->click(otherFileMenu->extents);
        importApps = findThere("Import Apps…", "", 3000);
    }
    ASSERT_TRUE(importApps) << failWith();
    x->click(importApps->extents);
    // The panel lists the folder in detail, a table of names, sizes and dates.
    const std::optional<AccessibleItem> listed =
        findThere(QFileInfo(carried).fileName().toStdString(), "table cell", 30000);
    ASSERT_TRUE(listed) << "the open panel does not list the carried file\n" << failWith();
    x->click(listed->extents);
    std::optional<AccessibleItem> open;
    ASSERT_TRUE(within(10000, [&] { return (open = secondTree->find("Open", "push button")) && open->enabled; }))
        << "choosing the file did not allow opening it\n"
        << failWith();
    x->click(open->extents);

    const std::string install = "Install " + std::to_string(std::size(installableApps)) + " apps";
    const std::optional<AccessibleItem> installButton = findThere(install, "push button", 60000);
    ASSERT_TRUE(installButton) << "no import sheet offering " << install << '\n' << failWith();
    for (const char *app : installableApps)
        EXPECT_TRUE(secondTree->find(std::string("Select ") + app, "push button")) << app << " is not offered";

    // The window helpers look at the second copy's window while it is kept.
    std::swap(tree, secondTree);
    keepBothLooks("move-import");
    std::swap(tree, secondTree);

    // Of the offered apps only the appcast app's release is served: it is installed for real,
    // the others fail to download.
    x->click(installButton->extents);
    const std::optional<AccessibleItem> done = findThere("Done", "push button", 120000);
    ASSERT_TRUE(done) << "the import did not finish\n" << failWith();
    QFile info(other.systemRoot + QStringLiteral("/Applications/Notekeeper.app/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << "the appcast app was not installed on the other Mac";
    EXPECT_TRUE(info.readAll().contains("<string>2.1</string>"));
    EXPECT_EQ(sealOf(other.systemRoot + QStringLiteral("/Applications/Notekeeper.app")).value("status").toInt(-1), 0);
    std::swap(tree, secondTree);
    keepBothLooks("move-import-finished");
    std::swap(tree, secondTree);
    x->click(done->extents);

    EXPECT_EQ(second.terminate(15000), std::optional(0)) << second.logTail().toStdString();
}

} // namespace
} // namespace quillmoss::e2e
