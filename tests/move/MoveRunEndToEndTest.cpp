/*
 * Carries one move file through its whole life: a sample Mac is written to disk and scanned, a
 * second move center exports it, and the fixture's center imports the result into its own empty
 * system root. The file is written and decoded again in between, so the import sees what was
 * really saved. Both centers share the model, history, defaults, clock and chooser, which is why
 * the model's records are filled for the export and emptied before the import. The end is checked
 * in the center's states, in the seals on disk and in the history file.
 */
#include "MoveRunFixture.h"

#include "platform/SigningFacts.h"
#include "support/SampleAppcastUpdate.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// Both installed bundles must report this team, whichever route they came by.
const QString sampleTeam = u"SMPL123456"_s;

// The history file's entry of `itemID`.
QJsonObject entryOf(const QJsonArray &entries, const QString &itemID)
{
    // The first match wins. A missing entry gives an empty object, so the field checks fail with a
    // readable mismatch instead of stopping the test.
    for (const QJsonValue &entry : entries) {
        if (entry[u"itemID"_s] == itemID)
            return entry.toObject();
    }
    return {};
}

} // namespace

// The sample Mac exports its apps and tools; this test's empty Mac imports two of its apps,
// one through its feed and one through Homebrew, and a formula it lacks.
TEST_F(MoveRunTest, AnExportOfTheSampleMacInstallsOnAnEmptyOne)
{
    // The feed server has to exist before the sample Mac is written, because the Mac is given the
    // server's origin.
    SampleFeeds feeds;
    const std::optional<SampleMac> mac = SampleMac::write(testRoot() + u"/old"_s, feeds.origin());
    // The variable stays set until the test ends, since the export, the sealing of the cask and
    // both installs all happen under it.
    ASSERT_TRUE(mac);
    // Both Macs trust the sample developer.
    const ScopedEnv trust("QUILLMOSS_TRUST_STORE", mac->trustStore);
    const std::optional<SampleDownload> notekeeper = sampleAppcastUpdate(*mac, feeds.origin());
    ASSERT_TRUE(notekeeper);
    // The update has to be served before the import runs, as the feed route downloads it then.
    feeds.serve(notekeeper->path, notekeeper->body);

    // The export on the old Mac, over its own apps, catalogues and Homebrew.
    FakeToolManagers oldManagers{mac->systemRoot};
    // The old Mac gets tool managers of its own, so jq is present there and missing on the Mac
    // that imports.
    oldManagers.install(ToolShelf::formulae, u"jq"_s, u"1.7"_s, u"1.7"_s);
    const SystemPaths oldPaths(mac->systemRoot);
    ToolShell oldShell{oldPaths};
    NetworkHttpClient sampleClient{{LoopbackHttpsServer::authority()}};
    CaskIndexLoader oldCasks{sampleClient, clock, folders, feeds.caskIndexHost()};
    SourcesList oldSources{sampleClient, clock, folders, feeds.sourcesPublicKey(), feeds.sourcesListUrl()};
    MoveCenter old{{chooser,
                    viewer,
                    *history,
                    clock,
                    defaults,
                    oldCasks,
                    oldSources,
                    SystemFacts(),
                    oldPaths,
                    mac->home,
                    {&oldShell, oldPaths, {}},
                    timeouts}};
    old.setModel(model.get());
    // Each app's preferences are replaced by an empty in-memory store, so the scan doesn't depend
    // on the settings of the machine running the test.
    const AppScanner::Scanner oldScanner(oldPaths, mac->home,
                                         [](const QString &) { return std::make_unique<InMemoryUserDefaults>(); });
    QList<AppRecord> records;
    // The scan's result is wrapped in records by hand because no model scan runs for the old Mac,
    // and the export takes its apps from the model.
    for (const InstalledApp &app : oldScanner.scanAll(false)) {
        AppRecord record;
        record.app = app;
        records.append(record);
    }
    model->setRecords(records);
    // This is the chooser's answer to the save dialog, so it has to be set before the export asks.
    chooser.saved = testRoot() + u"/Old Mac.quillmoss"_s;
    QCoro::waitFor(old.exportMoveFile());
    const Result<MoveFile, DecodeError> file = MoveFile::decoded(readFile(*chooser.saved));
    ASSERT_TRUE(file);
    // This Mac has none of those apps.
    model->setRecords({});

    // Version 5.2 is set here and looked for again in the history, which ties that entry to this
    // very bundle.
    const QString sketchpad = AppBundleBuilder(u"Sketchpad"_s)
                                  .identifier(u"com.example.sketchpad"_s)
                                  .shortVersion(u"5.2"_s)
                                  .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                        AppBundleBuilder::MachArchitecture::Arm64})
                                  .build(testRoot() + u"/cask"_s);
    // The seal is made with the sample Mac's trust store, and before the bundle is handed to the
    // cask, so that what brew places already carries the team.
    ASSERT_TRUE(sealAsSampleDeveloper(sketchpad, u"com.example.sketchpad"_s, mac->trustStore));
    managers.provideCask(u"sketchpad"_s, sketchpad, applications());

    center.present(*file);
    // The missing tools are known once this check has ended, so it comes before the look at them
    // and before the run.
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(center.missingTools().homebrew, QStringList{u"jq"_s});
    // Just the two apps are selected. The formula isn't part of the selection and is still
    // installed along with them.
    center.setSelected(ids({"com.example.notekeeper", "com.example.sketchpad"}));
    runToEnd();

    EXPECT_EQ(center.states().value(u"com.example.notekeeper"_s).kind, ItemState::Kind::installed)
        << center.states().value(u"com.example.notekeeper"_s).failure.toStdString();
    EXPECT_EQ(center.states().value(u"com.example.sketchpad"_s).kind, ItemState::Kind::installed)
        << center.states().value(u"com.example.sketchpad"_s).failure.toStdString();
    for (const char *name : {"Notekeeper.app", "Sketchpad.app"}) {
        const QUrl bundle = QUrl::fromLocalFile(applications() + u'/' + QString::fromUtf8(name));
        EXPECT_EQ(SigningFacts::teamIdentifier(bundle), sampleTeam) << name;
    }
    EXPECT_EQ(center.toolsState().kind, ItemState::Kind::installed);
    EXPECT_EQ(managers.installedVersion(ToolShelf::formulae, u"jq"_s), u"1.0"_s);

    // Entries may still be waiting to be written, so the flush has to come before the file is
    // read.
    history->flush();
    const QJsonArray written = QJsonDocument::fromJson(readFile(history->path())).array();
    const QJsonObject feedEntry = entryOf(written, u"com.example.notekeeper"_s);
    EXPECT_EQ(feedEntry[u"to"_s], u"2.1"_s);
    // The source names the route: the app's own feed here, Homebrew for the cask below.
    EXPECT_EQ(feedEntry[u"source"_s], u"Its own updater"_s);
    EXPECT_EQ(feedEntry[u"kind"_s], u"app"_s);
    const QJsonObject caskEntry = entryOf(written, u"com.example.sketchpad"_s);
    EXPECT_EQ(caskEntry[u"to"_s], u"5.2"_s);
    EXPECT_EQ(caskEntry[u"source"_s], u"Homebrew"_s);
    EXPECT_EQ(caskEntry[u"appPath"_s], QUrl::fromLocalFile(applications() + u"/Sketchpad.app"_s).toString());
    const QJsonObject summary = entryOf(written, u"import"_s);
    // Two of two apps were installed. With no failed app to name, the summary must leave the note
    // out altogether.
    EXPECT_EQ(summary[u"outcome"_s], (QJsonObject{{u"imported"_s, QJsonObject{{u"installed"_s, 2}, {u"of"_s, 2}}}}));
    EXPECT_FALSE(summary.contains(u"note"_s));
}
