#include "HelperAttacker.h"
#include "HelperFlooder.h"
#include "HelperTransportClient.h"

#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "helper/HelperCalls.h"
#include "helper/HelperListener.h"
#include "helper/HelperListenerChannel.h"
#include "helper/HelperLog.h"
#include "support/AppBundleBuilder.h"
#include "support/ChildMode.h"
#include "support/CodeSigner.h"
#include "support/Eventually.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class CountingCalls final : public HelperCalls
{
public:
    QCoro::Task<HelperReply> replaceBundle(HelperCaller, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<HelperReply> installPackage(HelperCaller, QString) override { co_return std::nullopt; }
    QCoro::Task<HelperReply> updateStoreApp(HelperCaller, qint64, QString, QString, StoreProgress) override
    {
        co_return std::nullopt;
    }
    bool cancelStoreUpdate(qint64) override
    {
        ++cancels;
        return false;
    }
    int cancels = 0;
};

const QString team = QStringLiteral(QUILLMOSS_TEAM_IDENTIFIER);
const QString appIdentifier = u"com.tidalsparrow.quillmoss"_s;

// What an attacker puts in a bundle of its own: a file of 2 GiB that takes no space on disk,
// but whose digest takes seconds.
constexpr qint64 hugeBytes = qint64(2) << 30;

void makeHuge(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.resize(hugeBytes));
}

// The file of the library that holds `symbol`.
QString libraryOf(void *symbol)
{
    Dl_info info{};
    if (::dladdr(symbol, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

// Lets another user reach what is under a folder of the test's own.
void openToEveryone(const QString &folder)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0711), 0) << folder.toStdString();
}

// Clients are copies of this test program inside app bundles, checked against the app's
// requirement with the test's own trust store.
class PeerByCode : public ::testing::Test
{
protected:
    void SetUp() override { start(PeerCodeRequirement{HelperProtocol::clientRequirement(), trust}); }

    void start(PeerCodeRequirement requirement)
    {
        listener.reset();
        Result<FileDescriptor, QString> bound = HelperListener::bindSocket(socket);
        ASSERT_TRUE(bound);
        listener = std::make_unique<HelperListener>(std::move(*bound), std::move(requirement), calls);
        ASSERT_TRUE(listener->listen());
    }

    // "<name>.app" whose executable is this program; sealed when `identifier` is set. A
    // `resource` is sealed with it, under Contents/Resources. With `forEveryone` any user may
    // run it.
    QString clientBundle(const QString &name, const std::optional<QString> &identifier,
                         const std::optional<QString> &sealTeam = team, const QString &resource = {},
                         bool forEveryone = false)
    {
        AppBundleBuilder builder(name);
        builder.executableBytes("placeholder");
        if (!resource.isEmpty())
            builder.resource(resource, "sealed bytes");
        const QString bundle = builder.build(testRoot() + u"/clients"_s);
        const QString executable = bundle + u"/Contents/MacOS/"_s + name;
        QFile::remove(executable);
        EXPECT_TRUE(QFile::copy(ownExecutable(), executable));
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        if (forEveryone)
            permissions |= QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(executable, permissions);
        if (identifier) {
            const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, sealTeam);
            EXPECT_TRUE(
                key && CodeSigner::sign(bundle, {*identifier, sealTeam, u"Developer ID Application"_s}, trust, *key));
        }
        return executable;
    }

    static QString bundleOf(const QString &executable) { return executable.section(u'/', 0, -4); }

    const QString socket = QDir::tempPath() + u"/helper.socket"_s;
    const TrustStore trust{testRoot() + u"/trust"_s};
    const QJsonObject cancel = helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), {5});
    CountingCalls calls;
    std::unique_ptr<HelperListener> listener;
};

TEST_F(PeerByCode, TheSealedAppIsAnswered)
{
    const HelperExchange exchange = exchangeFromChild(clientBundle(u"Quillmoss"_s, appIdentifier), socket, cancel);
    EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}}));
    EXPECT_EQ(calls.cancels, 1);
}

TEST_F(PeerByCode, AnyOtherClientIsClosedUnansweredAndWhyIsLogged)
{
    const struct {
        const char *name;
        QString executable;
        PeerRefusal reason;
    } cases[] = {
        {"unsealed", clientBundle(u"Unsealed"_s, std::nullopt), PeerRefusal::notSigned},
        {"another identifier", clientBundle(u"Other"_s, u"com.tidalsparrow.quillmoss.other"_s),
         PeerRefusal::requirementNotMet},
        {"another team", clientBundle(u"Team"_s, appIdentifier, u"Q9Z8Y7X6W5"_s), PeerRefusal::requirementNotMet},
        {"outside any bundle", ownExecutable(), PeerRefusal::notAnApp},
    };
    for (const auto &c : cases) {
        LogCapture log;
        const HelperExchange exchange = exchangeFromChild(c.executable, socket, cancel);
        EXPECT_TRUE(exchange.connected) << c.name;
        EXPECT_TRUE(exchange.closed) << c.name;
        EXPECT_TRUE(exchange.received.isEmpty()) << c.name;
        EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg, describe(c.reason))) << c.name;
    }
    EXPECT_EQ(calls.cancels, 0);
}

// The sealed program, made to run code of its starter's: it passes every check of its file
// and seal, so only what runs in it tells.
TEST_F(PeerByCode, TheSealedAppRunningMoreThanItselfIsClosedUnansweredAndWhyIsLogged)
{
    const QString app = clientBundle(u"Quillmoss"_s, appIdentifier);
    // Any library of the system: the variable alone refuses, whatever it names. Not one whose
    // symbols a sanitizer intercepts: as an audit library its runtime would abort the client.
    const QString systemLibrary = libraryOf(reinterpret_cast<void *>(&::gnu_get_libc_version));
    ASSERT_FALSE(systemLibrary.isEmpty());
    const QString planted = testRoot() + u"/planted/libinjected.so"_s;
    ASSERT_TRUE(QDir().mkpath(testRoot() + u"/planted"_s));
    ASSERT_TRUE(QFile::copy(ownExecutable(), planted));
    const struct {
        const char *name;
        ChildClientSetup setup;
        PeerRefusal reason;
    } cases[] = {
        {"a preloaded library", {{{u"LD_PRELOAD"_s, systemLibrary}}, {}, false}, PeerRefusal::loaderVariable},
        {"a library search path", {{{u"LD_LIBRARY_PATH"_s, testRoot()}}, {}, false}, PeerRefusal::loaderVariable},
        {"an audit library", {{{u"LD_AUDIT"_s, systemLibrary}}, {}, false}, PeerRefusal::loaderVariable},
        {"a Qt plugin path", {{{u"QT_PLUGIN_PATH"_s, testRoot()}}, {}, false}, PeerRefusal::loaderVariable},
        {"a QML import path", {{{u"QML2_IMPORT_PATH"_s, testRoot()}}, {}, false}, PeerRefusal::loaderVariable},
        // What a preloaded library that wiped the variable from its memory still leaves.
        {"a library mapped from a folder outside the system's", {{}, planted, false}, PeerRefusal::foreignCode},
        {"a tracer", {{}, {}, true}, PeerRefusal::traced},
    };
    for (const auto &c : cases) {
        LogCapture log;
        const HelperExchange exchange = exchangeFromChild(app, socket, cancel, {}, c.setup);
        EXPECT_TRUE(exchange.connected) << c.name;
        EXPECT_TRUE(exchange.closed) << c.name;
        EXPECT_TRUE(exchange.received.isEmpty()) << c.name;
        EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg, describe(c.reason))) << c.name;
    }
    EXPECT_EQ(calls.cancels, 0);
    // The same program that maps one more library of the system's is still the program.
    const HelperExchange exchange =
        exchangeFromChild(app, socket, cancel, {}, ChildClientSetup{{}, systemLibrary, false});
    EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}}));
}

TEST_F(PeerByCode, AClientWhoseFileWasReplacedIsClosedUnanswered)
{
    const QString executable = clientBundle(u"Quillmoss"_s, appIdentifier);
    // The bundle still holds the sealed bytes, but in another file than the one that runs.
    const HelperExchange exchange = exchangeFromChild(executable, socket, cancel, [&] {
        const QString fresh = executable + u".new"_s;
        ASSERT_TRUE(QFile::copy(executable, fresh));
        ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(executable).constData()), 0);
    });
    EXPECT_TRUE(exchange.connected);
    EXPECT_TRUE(exchange.closed);
    EXPECT_TRUE(exchange.received.isEmpty());
    EXPECT_EQ(calls.cancels, 0);
}

// The attack of a user of the machine: many connections held open, each from a bundle whose
// every file takes seconds to hash. The app must still get its answer at once, whichever
// stage of the check refuses the attacker's code.
TEST_F(PeerByCode, TheAppIsAnsweredWhileAnotherUserHoldsConnectionsFromHugeBundles)
{
    openToEveryone(testRoot());
    openToEveryone(QDir::tempPath());
    const QString payload = u"payload.bin"_s;
    const QString adHoc = clientBundle(u"AdHoc"_s, std::nullopt, team, payload, true);
    ASSERT_TRUE(CodeSigner::signAdHoc(bundleOf(adHoc), appIdentifier));
    const QString added = clientBundle(u"Added"_s, appIdentifier, team, payload, true);
    const QString swapped = clientBundle(u"Swapped"_s, appIdentifier, team, payload, true);
    // Made huge after sealing only to spare the test the digest: a seal made with them would
    // be refused the same way.
    makeHuge(bundleOf(adHoc) + u"/Contents/Resources/"_s + payload);
    ASSERT_TRUE(QFile(bundleOf(added) + u"/Contents/Resources/added.bin"_s).open(QIODevice::WriteOnly));
    makeHuge(bundleOf(added) + u"/Contents/Resources/added.bin"_s);
    makeHuge(bundleOf(swapped) + u"/Contents/Resources/"_s + payload);
    const QString app = clientBundle(u"Quillmoss"_s, appIdentifier);

    const struct {
        const char *name;
        QString executable;
        // Its seal passes up to the digest of every file: an attacker of the same user as
        // the app holds back the app's own turn for as long as that takes.
        bool readsEverything;
    } cases[] = {
        {"an ad-hoc seal claiming the app's identifier", adHoc, false},
        {"the app's seal, a huge file added after sealing", added, false},
        {"the app's seal, a sealed file made huge after sealing", swapped, true},
    };
    int answered = 0;
    for (const auto &c : cases) {
        if (c.readsEverything && !HelperAttacker::isAnotherUser())
            continue;
        HelperAttacker attacker(c.executable, socket, 64, cancel);
        ASSERT_TRUE(attacker.holds()) << c.name;

        QElapsedTimer elapsed;
        elapsed.start();
        const HelperExchange exchange = exchangeFromChild(app, socket, cancel);
        // Held back behind an attacker's check it would wait at least that check's time limit
        // (10 s): five leave room for a loaded machine and still tell the two apart.
        EXPECT_LT(elapsed.elapsed(), 5'000) << c.name;
        EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}})) << c.name;
        answered += exchange.received.isEmpty() ? 0 : 1;
    }
    // Not one of the attacker's calls got through.
    EXPECT_EQ(calls.cancels, answered);
}

// A client of the app's own code that asks and asks and never reads: the replies it leaves
// unread must not hold the helper, whose other clients are answered as if it were not there.
TEST_F(PeerByCode, TheAppIsAnsweredAtOnceWhileAnotherClientFloodsItAndReadsNothing)
{
    const QString app = clientBundle(u"Quillmoss"_s, appIdentifier);
    // The number of calls that held the helper for everyone: far more replies than a socket holds.
    constexpr int frames = 3'800;
    HelperFlooder flooder(app, socket, frames, cancel);
    ASSERT_EQ(flooder.outcome(), "sent " + QByteArray::number(frames));

    QElapsedTimer elapsed;
    elapsed.start();
    const HelperExchange exchange = exchangeFromChild(app, socket, cancel);
    // Held behind the unread replies it would wait out the client's whole patience (30 s):
    // five leave room for a loaded machine and still tell the two apart.
    EXPECT_LT(elapsed.elapsed(), 5'000);
    EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}}));
    EXPECT_TRUE(countReaches([&] { return calls.cancels; }, frames + 1));
}

TEST_F(PeerByCode, AClientThatLeavesTooMuchUnreadIsClosedAndWhyIsLogged)
{
    const QString app = clientBundle(u"Quillmoss"_s, appIdentifier);
    LogCapture log;
    HelperFlooder flooder(app, socket, 0, cancel);
    const QByteArray outcome = flooder.outcome();
    EXPECT_TRUE(outcome.startsWith("closed ")) << outcome.toStdString();
    // Each reply is some twenty bytes: the helper answered more than the bound before it closed.
    EXPECT_GT(calls.cancels, HelperListenerChannel::maxUnsent / 20);
    EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg, u"bytes of its replies unread"_s));

    const HelperExchange exchange = exchangeFromChild(app, socket, cancel);
    EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}}));
}

TEST_F(PeerByCode, ACheckPastItsTimeLimitClosesTheClientAndSaysSo)
{
    using namespace std::chrono_literals;
    const QString executable = clientBundle(u"Quillmoss"_s, appIdentifier, team, u"payload.bin"_s);
    makeHuge(bundleOf(executable) + u"/Contents/Resources/payload.bin"_s);
    PeerCodeRequirement requirement{HelperProtocol::clientRequirement(), trust};
    requirement.timeLimit = 50ms;
    start(requirement);

    LogCapture log;
    const HelperExchange exchange = exchangeFromChild(executable, socket, cancel);
    EXPECT_TRUE(exchange.closed);
    EXPECT_TRUE(exchange.received.isEmpty());
    EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg, describe(PeerRefusal::timedOut)));
    EXPECT_EQ(calls.cancels, 0);
}

} // namespace
