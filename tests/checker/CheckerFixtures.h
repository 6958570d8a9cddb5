#pragma once

#include "checker/CheckContext.h"
#include "checker/UpdateChecker.h"
#include "core/NetworkHttpClient.h"
#include "core/SystemClock.h"
#include "feeds/FeedSession.h"
#include "feeds/SourcesList.h"
#include "platform/SystemFacts.h"
#include "records/AppRecord.h"
#include "records/AvailableUpdate.h"
#include "records/InstalledApp.h"
#include "support/LoopbackHttpsServer.h"

#include <QByteArray>
#include <QString>

#include <memory>

#include <optional>

namespace quillmoss::test {

// How an installed bundle is sealed; the keys live in the test's own system trust store.
enum class Seal {
    none,
    adHoc,
    // A developer key and a team.
    developer,
    // An Apple key and no team: Apple's own code.
    apple,
};

// An installed app the way the scanner reads one: identifier com.example.<name>, the given
// version, its bundle written afresh at <test root>/Applications/<name>.app and sealed as asked.
// Tests change the plain fields (source, feedURL, sizeOnDisk...) afterwards.
InstalledApp installedApp(const QString &name, const QString &shortVersion,
                          std::optional<QString> buildVersion = std::nullopt, Seal seal = Seal::developer);

// The compact JSON form of a record or an update: compares whole values, absent fields
// included, and shows them readably when they differ.
QString jsonOf(const AppRecord &record);
QString jsonOf(const AvailableUpdate &update);

// A loopback HTTPS server and an update checker whose every request goes to it: the metadata
// session, the GitHub origin and the App Store lookups and pages. Build one per test; it must
// outlive every task started from its checker.
struct CheckerHarness {
    CheckerHarness();
    CheckerHarness(const CheckerHarness &) = delete;
    CheckerHarness &operator=(const CheckerHarness &) = delete;

    // The context of a scan that found nothing: an empty cask catalogue, no local casks, no
    // App Store answers, no receipts, an empty sources list and this Mac's macOS version.
    // Tests fill in what they need, then share it: std::make_shared<const CheckContext>(...).
    CheckContext emptyContext();
    // The sources list as signed `document` ({"apps": {...}}) served from the loopback server
    // and loaded through the real reader.
    std::shared_ptr<const SourcesList> sourcesList(const QByteArray &document);

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    // Set the macOS version or the machine before the first check asks.
    SystemFacts facts;
    FeedSession session{client, facts};
    SystemClock clock;
    UpdateChecker checker;
};

} // namespace quillmoss::test
