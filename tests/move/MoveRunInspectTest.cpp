#include "MoveCenterFixture.h"

#include "support/Inspector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Both folders are always passed, which keeps the import inside the test's own tree; `more` is
// added at the end.
QStringList importArguments(const QString &file, const QStringList &more = {})
{
    return QStringList{u"move-file"_s, u"import"_s, file, u"--system-root"_s, systemRoot(), u"--home"_s, testHome()}
           + more;
}

} // namespace

TEST(InspectMoveImport, RunsTheImportAndPrintsWhatBecameOfIt)
{
    FakeToolManagers managers{systemRoot()};
    const ScopedEnv loginShell("SHELL", managers.loginShell());
    const QString applications = systemRoot() + u"/Applications"_s;
    makeBundle(testRoot() + u"/casks"_s, "Alpha.app");
    managers.provideCask(u"alpha"_s, testRoot() + u"/casks/Alpha.app"_s, applications);
    // Alpha has a cask, Beta has a token that no cask answers to, and the store app has no token
    // at all.
    MoveFile file = makeFile({{"com.alpha", "Alpha.app", "alpha"},
                              {"com.beta", "Beta.app", "beta"},
                              {"com.store", "Store.app", nullptr, true}},
                             {{u"jq"_s}, {}, {}, {}});
    const QString path = testRoot() + u"/Old.quillmoss"_s;
    ASSERT_TRUE(writeFile(path, MoveFile::encoded(file)));

    const InspectorRun run = runInspector(importArguments(path, {u"--select"_s, u"all"_s}));
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    // Comparing the whole object also proves that the store app gets no state, even with "all"
    // selected. Beta's failure is printed with its reason and the command still exits with 0.
    EXPECT_EQ(printed[u"states"_s].toObject(),
              (QJsonObject{{u"com.alpha"_s, u"installed"_s},
                           {u"com.beta"_s, QJsonObject{{u"failed"_s, u"Homebrew couldn’t install it."_s}}}}));
    EXPECT_EQ(printed[u"toolsState"_s], u"installed"_s);
    const QJsonArray history = printed[u"history"_s].toArray();
    // One entry for Alpha and one for the import as a whole; the failed Beta leaves none.
    ASSERT_EQ(history.size(), 2);
    QStringList items;
    for (const QJsonValue &entry : history)
        items.append(entry[u"itemID"_s].toString());
    EXPECT_TRUE(items.contains(u"com.alpha"_s));
    EXPECT_TRUE(items.contains(u"import"_s));
    EXPECT_TRUE(QFileInfo::exists(applications + u"/Alpha.app"_s));

    const InspectorRun again = runInspector(importArguments(path, {u"--select"_s, u"com.beta"_s, u"--no-tools"_s}));
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    const QJsonObject second = QJsonDocument::fromJson(again.out).object();
    // Only the app named on the command line gets a state this time.
    EXPECT_EQ(second[u"states"_s].toObject().keys(), QStringList{u"com.beta"_s});
    // With the tools left out their state never moves on from waiting.
    EXPECT_EQ(second[u"toolsState"_s], u"waiting"_s);

    // The home folder is missing here, and the command ends with 2 instead of falling back to
    // another one.
    EXPECT_EQ(runInspector({u"move-file"_s, u"import"_s, path, u"--system-root"_s, systemRoot()}).exitCode, 2);
}
