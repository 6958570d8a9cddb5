#include "ToolCenterHarness.h"
#include "support/Printers.h"
#include "tools/BrewVersionListing.h"
#include "tools/ToolFailureText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;
using namespace std::chrono_literals;
using test::caskRow;
using test::FakeToolManagers;
using test::printedFile;
using test::ToolAnswer;
using test::ToolCenterHarness;
using test::ToolCommand;
using test::toolRow;
using test::ToolShelf;

namespace {

const QString brew = QStringLiteral("brew");

// What runUpdate answered: nothing for a success, else the failure text.
std::optional<QString> runUpdate(const ToolCenterHarness &h, const ToolUpdate &row)
{
    // Two optionals are nested: the outer one is empty if nothing arrived in time, the inner one
    // is empty for a success. Returning the inner one alone would make a missing answer look like
    // a success, so that case gets a text no test expects.
    std::optional<std::optional<QString>> answer =
        test::settleWithin(ToolCenter::runUpdate(h.center.runContext(), row));
    return answer ? *answer : std::optional(QStringLiteral("(no answer)"));
}

// Splits at each single space, so an argument containing a space cannot be written this way, and a
// doubled space would add an empty argument.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(u' ');
}

// A stand-in told to hang outlives a second. Only the step that hangs is given that second:
// the other steps keep their long limits, so a slow machine never makes them time out.
constexpr ToolTimeouts impatientUpdates = [] {
    // Shortens the update step alone, for rows where the update hangs. The listing keeps its long
    // limit.
    ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    timeouts.brewUpgrade = 1;
    timeouts.packageUpdate = 1;
    return timeouts;
}();
constexpr ToolTimeouts impatientListings = [] {
    // The counterpart for rows where the update works and the listing hangs.
    ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    timeouts.brewVersions = 1;
    timeouts.packageListing = 1;
    return timeouts;
}();
// Sixty seconds is far beyond the one-second limits above, so a hanging step is ended by its
// time-out and not by its own exit.
const ToolAnswer hang{.delay = 60s};
// Exits 0 having done nothing.
const ToolAnswer idle{};

QString toolOf(const ToolUpdate &row)
{
    return row.manager == ToolManagerID::homebrew ? brew : rawValue(row.manager);
}

// One update against stand-ins set up by `prepare`, and what it answered and ran.
struct Ran {
    std::optional<QString> answer;
    // Counts the manager's calls, the update and the listing together: 0 if nothing was started, 1
    // if the run stopped after the update, 2 if the listing ran as well.
    qsizetype runs = 0;
};

Ran runPrepared(const std::function<void(FakeToolManagers &)> &prepare, const ToolUpdate &row,
                const ToolTimeouts &timeouts)
{
    ToolCenterHarness h({}, timeouts);
    if (prepare)
        prepare(h.managers);
    // The calls are counted after the answer has arrived; before that the listing might still be
    // to come.
    Ran ran{runUpdate(h, row)};
    ran.runs = h.managers.calls(toolOf(row)).size();
    return ran;
}

} // namespace

TEST(ToolUpdates, EachManagerRunsItsUpdateThenItsListingWithItsOwnArguments)
{
    ToolCenterHarness h;
    // Version 1.0 is installed and 2.0 is what an upgrade brings. The row that updates this cask
    // by its full token depends on it.
    h.managers.install(ToolShelf::casks, QStringLiteral("acme/tap/other"), QStringLiteral("1.0"),
                       QStringLiteral("2.0"));
    struct Case {
        const char *what;
        ToolUpdate row;
        QList<QStringList> calls;
        ToolShelf shelf;
        const char *shelved;
    };
    const Case cases[] = {
        {"formula",
         toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1"),
         {words("upgrade --formula testball"), words("list --versions testball")},
         ToolShelf::formulae,
         "testball"},
        {"cask that leaves updates to Homebrew",
         caskRow("local-caffeine", "local-caffeine", false, "1.2.2", "1.2.3"),
         {words("upgrade --cask local-caffeine"), words("list --cask --versions local-caffeine")},
         ToolShelf::casks,
         "local-caffeine"},
        {"cask that updates itself, by its full token",
         caskRow("other", "acme/tap/other", true, "1.0", "2.0"),
         {words("upgrade --cask --greedy acme/tap/other"), words("list --cask --versions acme/tap/other")},
         ToolShelf::casks,
         "acme/tap/other"},
        {"npm",
         toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"),
         {words("install -g dog@2.0.0"), words("ls -g --depth=0 --json")},
         ToolShelf::npm,
         "dog"},
        {"pnpm",
         toolRow(ToolManagerID::pnpm, "is-negative", "1.0.0", "2.1.0"),
         {words("add -g is-negative@2.1.0"), words("list -g --depth=0 --json")},
         ToolShelf::pnpm,
         "is-negative"},
        {"uv",
         toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0"),
         {words("tool upgrade black"), words("tool list")},
         ToolShelf::uv,
         "black"},
    };
    // Fetched once, since each manager must be started with this same PATH.
    const QString searchPath = test::settle(h.shell.searchPath());
    const QStringList brewVariables{QStringLiteral("HOMEBREW_NO_AUTO_UPDATE"), QStringLiteral("HOMEBREW_NO_ENV_HINTS"),
                                    QStringLiteral("HOMEBREW_NO_ANALYTICS_MESSAGE")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString tool = toolOf(c.row);
        // The harness is shared and three rows use brew, so calls from earlier rows are already on
        // record. Everything from this index on belongs to the current row.
        const qsizetype before = h.managers.calls(tool).size();
        EXPECT_EQ(runUpdate(h, c.row), std::nullopt);
        EXPECT_EQ(h.managers.calls(tool).mid(before), c.calls);
        EXPECT_EQ(h.managers.installedVersion(c.shelf, QString::fromUtf8(c.shelved)), c.row.latest);
        // Goes through the update and the listing, because both must get the same environment.
        for (int call = int(before); call < h.managers.calls(tool).size(); ++call) {
            const QProcessEnvironment environment = h.managers.environment(tool, call);
            EXPECT_EQ(environment.value(QStringLiteral("PATH")), searchPath);
            for (const QString &variable : brewVariables) {
                // An optional tells a variable that is not set from one set to an empty text. Brew
                // must see each of the three as "1", and the other managers must not see them at
                // all.
                const std::optional<QString> expected =
                    tool == brew ? std::optional(QStringLiteral("1")) : std::nullopt;
                const std::optional<QString> value =
                    environment.contains(variable) ? std::optional(environment.value(variable)) : std::nullopt;
                EXPECT_EQ(value, expected) << variable.toStdString();
            }
        }
    }
}

TEST(ToolUpdates, AManagerThatIsNotThereStartsNothing)
{
    ToolCenterHarness h;
    const ToolUpdate formula = toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1");
    const ToolUpdate cask = caskRow("local-caffeine", "local-caffeine", false, "1.2.2", "1.2.3");
    // Homebrew is where it installs brew or nowhere: a brew on the search path is not it.
    h.managers.unlinkBrew();
    EXPECT_EQ(runUpdate(h, formula), QStringLiteral("Homebrew isn't installed anymore."));
    // Now brew is gone from the search path too, and a cask must get the same answer as a formula.
    h.managers.uninstall(brew);
    EXPECT_EQ(runUpdate(h, cask), QStringLiteral("Homebrew isn't installed anymore."));
    EXPECT_TRUE(h.managers.calls(brew).isEmpty());

    struct Case {
        ToolUpdate row;
        QString text;
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    };
    const Case cases[] = {
        {toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"), QStringLiteral("npm wasn't found on this Mac.")},
        {toolRow(ToolManagerID::pnpm, "is-negative", "1.0.0", "2.1.0"),
         QStringLiteral("pnpm wasn't found on this Mac.")},
        {toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0"), QStringLiteral("uv wasn't found on this Mac.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Each row removes its own manager just before its update, so the rows do not depend on
        // each other even though they share the harness.
        h.managers.uninstall(toolOf(c.row));
        EXPECT_EQ(runUpdate(h, c.row), c.text);
        EXPECT_TRUE(h.managers.calls(toolOf(c.row)).isEmpty());
    }
}

// A name beginning with a dash would be read by the manager as an option, so the row is refused
// before anything is started, with the general failure text.
TEST(ToolUpdates, ANameThatReadsAsAnOptionNeverReachesTheManager)
{
    ToolCenterHarness h;
    struct Case {
        ToolUpdate row;
        QString text;
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    };
    // In the cask row the display name is harmless and the token is "--force". The token is what
    // would be passed on, so it is the one that counts, while the message still uses the display
    // name.
    const Case cases[] = {
        {toolRow(ToolManagerID::homebrew, "-rf", "1.0", "2.0"), QStringLiteral("Homebrew couldn't update -rf.")},
        {caskRow("caffeine", "--force", false, "1.0", "2.0"), QStringLiteral("Homebrew couldn't update caffeine.")},
        {toolRow(ToolManagerID::npm, "--prefix=/tmp", "1.0", "2.0"),
         QStringLiteral("npm couldn't update --prefix=/tmp.")},
        {toolRow(ToolManagerID::pnpm, "-g", "1.0", "2.0"), QStringLiteral("pnpm couldn't update -g.")},
        {toolRow(ToolManagerID::uv, "--help", "1.0", "2.0"), QStringLiteral("uv couldn't update --help.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(runUpdate(h, c.row), c.text);
        // The text alone could also come from a manager that ran and failed. The empty call list
        // shows that none was started.
        EXPECT_TRUE(h.managers.calls(toolOf(c.row)).isEmpty());
    }
}

TEST(ToolUpdates, AnUpdateThatFailsIsToldInTheManagersWordsAndNothingIsReadBack)
{
    const QString eacces = FakeToolManagers::fixture(QStringLiteral("npm/eacces-npm-10.2.txt"));
    struct Case {
        const char *what;
        std::function<void(FakeToolManagers &)> prepare;
        ToolUpdate row;
        QString text;
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    };
    const Case cases[] = {
        {"brew outlives its time", [](FakeToolManagers &m) { m.answer(ToolCommand::brewUpgradeFormula, hang); },
         toolRow(ToolManagerID::homebrew, "wget", "1.24.5", "1.25.0"),
         QStringLiteral("Homebrew took too long updating wget."), impatientUpdates},
        {"a cask is named by its name", [](FakeToolManagers &m) { m.answer(ToolCommand::brewUpgradeCask, hang); },
         caskRow("other", "acme/tap/other", true, "1.0", "2.0"),
         QStringLiteral("Homebrew took too long updating other."), impatientUpdates},
        {"npm outlives its time", [](FakeToolManagers &m) { m.answer(ToolCommand::npmInstall, hang); },
         toolRow(ToolManagerID::npm, "eslint", "9.0.0", "9.1.0"), QStringLiteral("npm took too long updating eslint."),
         impatientUpdates},
        {"uv outlives its time", [](FakeToolManagers &m) { m.answer(ToolCommand::uvUpgrade, hang); },
         toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0"), QStringLiteral("uv took too long updating black."),
         impatientUpdates},
        {"another brew holds the lock",
         [](FakeToolManagers &m) {
             // Replaces just the formula upgrade's answer. The exit code of 1 makes it a failed
             // update, and the wording is then recognised and turned into a hint to try again
             // later.
             m.answer(ToolCommand::brewUpgradeFormula,
                      {.standardError = printedFile("busy.txt", "Error: Another active Homebrew update process is "
                                                                "already in progress.\n"),
                       .exitCode = 1});
         },
         toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1"),
         QStringLiteral("Homebrew is busy with another install. Try again when it finishes.")},
        {"npm may not write its global folder",
         [&](FakeToolManagers &m) { m.answer(ToolCommand::npmInstall, {.standardError = eacces, .exitCode = 1}); },
         toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"),
         failureText(QString::fromUtf8('\n' + test::readFile(eacces)), ToolManagerID::npm, QStringLiteral("dog"))},
        {"brew's own error line", nullptr, toolRow(ToolManagerID::homebrew, "absent", "1.0", "2.0"),
         QStringLiteral("Error: absent not installed")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = runPrepared(c.prepare, c.row, c.timeouts);
        // The answer must be the whole message, so a general failure text in place of the specific
        // one is caught as well.
        EXPECT_EQ(ran.answer, c.text);
        // A stand-in stopped at its limit may be stopped before it records its own call on a
        // loaded machine; what counts is that no listing ran after it.
        if (c.text.contains(QStringLiteral("took too long")))
            EXPECT_LE(ran.runs, 1);
        else
            EXPECT_EQ(ran.runs, 1);
    }
}

// The update command exits 0 in each of these rows, so its status cannot decide. A listing that
// shows another version gives a failure text, and one that times out or says nothing about the
// package is not held against the update, except that brew answering with no versions counts as
// not updated.
TEST(ToolUpdates, TheListingAfterAnUpdateDecides)
{
    struct Case {
        const char *what;
        std::function<void(FakeToolManagers &)> prepare;
        ToolUpdate row;
        std::optional<QString> text;
        ToolTimeouts timeouts = ToolCenterHarness::testTimeouts;
    };
    // The wording differs by manager. For Homebrew the text names the version that is missing
    // ("still isn't 1.25.0"), while for npm, pnpm and uv it names the version found in the listing
    // ("is still 9.0.0").
    const Case cases[] = {
        {"brew is already at its newest, which is older than the row says",
         [](FakeToolManagers &m) {
             m.install(ToolShelf::formulae, QStringLiteral("wget"), QStringLiteral("1.24.5"), QStringLiteral("1.24.5"));
         },
         toolRow(ToolManagerID::homebrew, "wget", "1.24.5", "1.25.0"),
         QStringLiteral("Homebrew finished, but wget still isn't 1.25.0.")},
        {"the cask is named by its name",
         [](FakeToolManagers &m) {
             // Installed under the full token but reported as "other", the cask's name in the row.
             m.install(ToolShelf::casks, QStringLiteral("acme/tap/other"), QStringLiteral("1.0"),
                       QStringLiteral("1.0"));
         },
         caskRow("other", "acme/tap/other", false, "1.0", "2.0"),
         QStringLiteral("Homebrew finished, but other still isn't 2.0.")},
        {"a version that is only in the name",
         [](FakeToolManagers &m) {
             // The wanted version is "3" and the listing reads "python@3 2.9". Searching the whole
             // line would find the 3 in the name and call this a success.
             m.install(ToolShelf::formulae, QStringLiteral("python@3"), QStringLiteral("2.9"), QStringLiteral("2.9"));
         },
         toolRow(ToolManagerID::homebrew, "python@3", "2.9", "3"),
         QStringLiteral("Homebrew finished, but python@3 still isn't 3.")},
        {"brew lists nothing and exits 1",
         [](FakeToolManagers &m) { m.answer(ToolCommand::brewFormulaVersions, {.exitCode = 1}); },
         toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1"),
         QStringLiteral("Homebrew finished, but testball still isn't 0.1.")},
        {"brew lists the old and the new version",
         [](FakeToolManagers &m) {
             // The upgrade is made to do nothing so that the answer rests on the scripted listing
             // alone.
             m.answer(ToolCommand::brewUpgradeFormula, idle);
             // Homebrew can keep old versions next to the new one. It is enough that 1.25.0 is
             // among them.
             m.answer(ToolCommand::brewFormulaVersions,
                      {.standardOutput = printedFile("v.txt", "wget 1.24.5 1.25.0\n")});
         },
         toolRow(ToolManagerID::homebrew, "wget", "1.24.5", "1.25.0"), std::nullopt},
        {"brew lists a longer version",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::brewUpgradeFormula, idle);
             // The _1 is Homebrew's own revision of the same release, so 1.25.0_1 counts as
             // 1.25.0.
             m.answer(ToolCommand::brewFormulaVersions, {.standardOutput = printedFile("v.txt", "wget 1.25.0_1\n")});
         },
         toolRow(ToolManagerID::homebrew, "wget", "1.24.5", "1.25.0"), std::nullopt},
        {"brew's listing outlives its time",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::brewUpgradeFormula, idle);
             // The update itself reported success, and a listing that never arrives says nothing
             // against it, so the answer is a success.
             m.answer(ToolCommand::brewFormulaVersions, hang);
         },
         toolRow(ToolManagerID::homebrew, "testball", "0.0.1", "0.1"), std::nullopt, impatientListings},
        {"npm installed nothing",
         [](FakeToolManagers &m) {
             // Needs both steps: the package is on the shelf at 9.0.0, and the install is scripted
             // to exit 0 without touching it, so the ordinary listing still shows the old version.
             m.install(ToolShelf::npm, QStringLiteral("eslint"), QStringLiteral("9.0.0"), QStringLiteral("9.0.0"));
             m.answer(ToolCommand::npmInstall, idle);
         },
         toolRow(ToolManagerID::npm, "eslint", "9.0.0", "9.1.0"),
         QStringLiteral("npm finished, but eslint is still 9.0.0.")},
        {"a trailing zero makes another version",
         [](FakeToolManagers &m) {
             // 1.2 and 1.2.0 are not treated as equal. The row says 1.1 is installed but the
             // message says 1.2, so the version in the text comes from the listing and not from
             // the row.
             m.install(ToolShelf::npm, QStringLiteral("eslint"), QStringLiteral("1.2"), QStringLiteral("1.2"));
             m.answer(ToolCommand::npmInstall, idle);
         },
         toolRow(ToolManagerID::npm, "eslint", "1.1", "1.2.0"),
         QStringLiteral("npm finished, but eslint is still 1.2.")},
        {"npm's listing outlives its time",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::npmInstall, idle);
             m.answer(ToolCommand::npmList, hang);
         },
         toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"), std::nullopt, impatientListings},
        {"npm lists nothing",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::npmInstall, idle);
             // A listing that exits 0 but prints nothing gives no version to compare, so the
             // update's own success stands.
             m.answer(ToolCommand::npmList, idle);
         },
         toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"), std::nullopt},
        {"npm's listing is not JSON",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::npmInstall, idle);
             // Text that cannot be parsed as JSON is treated like no listing at all, and is not
             // shown to the user as a failure.
             m.answer(ToolCommand::npmList, {.standardOutput = printedFile("ls.txt", "npm error code ELSPROBLEMS\n")});
         },
         toolRow(ToolManagerID::npm, "dog", "1.0.1", "2.0.0"), std::nullopt},
        {"pnpm does not list the package", [](FakeToolManagers &m) { m.answer(ToolCommand::pnpmAdd, idle); },
         toolRow(ToolManagerID::pnpm, "left-pad", "1.0.0", "1.3.0"), std::nullopt},
        {"pnpm installed nothing", [](FakeToolManagers &m) { m.answer(ToolCommand::pnpmAdd, idle); },
         toolRow(ToolManagerID::pnpm, "is-positive", "1.0.0", "3.1.0"),
         QStringLiteral("pnpm finished, but is-positive is still 1.0.0.")},
        {"uv's listing fails but shows the new version",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::uvUpgrade, idle);
             // The exit code of 2 does not matter here, since the output shows black at 24.3.0.
             // The v in front of the number is not part of the version.
             m.answer(ToolCommand::uvList,
                      {.standardOutput = printedFile("uv.txt", "black v24.3.0\n- black\n"), .exitCode = 2});
         },
         toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0"), std::nullopt},
        {"uv lists a tool whose name begins alike first",
         [](FakeToolManagers &m) {
             m.answer(ToolCommand::uvUpgrade, idle);
             // The name has to match as a whole. A search for a line that merely begins with
             // "black" would stop at black-extra, see 24.3.0 and report success, though black
             // itself is still at 24.2.0.
             m.answer(ToolCommand::uvList,
                      {.standardOutput =
                           printedFile("uv.txt", "black-extra v24.3.0\n- black-extra\nblack v24.2.0\n- black\n")});
         },
         toolRow(ToolManagerID::uv, "black", "24.2.0", "24.3.0"),
         QStringLiteral("uv finished, but black is still 24.2.0.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Ran ran = runPrepared(c.prepare, c.row, c.timeouts);
        EXPECT_EQ(ran.answer, c.text);
        // The update and the listing, once each. This holds for the listings that time out or fail
        // too, so a listing is not tried a second time.
        EXPECT_EQ(ran.runs, 2);
    }
}

// Tests the check behind Homebrew's "still isn't" answer directly on listing text, without running
// any command.
TEST(BrewVersionListing, ShowsTheLatestVersionAmongTheVersionsButNotInTheName)
{
    struct Case {
        const char *listing;
        const char *latest;
        bool shows;
    };
    // The first word of a line is the name and never counts, so "node" does not show "node", and
    // "python@3 2.9" does not show 3. "python@3 3.12.1" does, because a longer version may stand
    // for the shorter one asked for. Extra spaces do not matter, a second line is read too, and
    // upper and lower case are told apart, so 1.0RC is not 1.0rc.
    const Case cases[] = {
        {"wget 1.25.0\n", "1.25.0", true},
        {"wget 1.24.5 1.25.0\n", "1.25.0", true},
        {"wget 1.25.0_1\n", "1.25.0", true},
        {"wget 1.24.5\n", "1.25.0", false},
        {"python@3 2.9\n", "3", false},
        {"python@3 3.12.1\n", "3", true},
        {"node\n", "node", false},
        {"  node   22.1.0  \n", "22.1.0", true},
        {"one 1.0\ntwo 2.0\n", "2.0", true},
        {"foo 1.0RC\n", "1.0rc", false},
        {"", "1.0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listing);
        EXPECT_EQ(brewListingShows(QString::fromUtf8(c.listing), QString::fromUtf8(c.latest)), c.shows);
    }
}

// Relies on the newest version standing last: "foo 1.2.3 1.2.4" gives 1.2.4, with no comparing of
// numbers. Tabs and spaces at the ends are ignored.
TEST(BrewVersionListing, TheLastListedVersionIsTheNewest)
{
    EXPECT_EQ(lastListedVersion(u"foo 1.2.3 1.2.4\n"), QStringLiteral("1.2.4"));
    EXPECT_EQ(lastListedVersion(u"  foo\t1.0 \n"), QStringLiteral("1.0"));
    // A single word is the name and not a version, so the result is empty, just as it is for an
    // empty listing.
    EXPECT_EQ(lastListedVersion(u"foo\n"), QString());
    EXPECT_EQ(lastListedVersion(u""), QString());
}
