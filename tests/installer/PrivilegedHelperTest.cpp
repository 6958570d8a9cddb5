#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "download/PrivilegedCommand.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "support/Await.h"
#include "support/Eventually.h"
#include "support/FakeHelperInstaller.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/TestHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

using Outcome = PrivilegedCommand::Outcome;

// Expected when the user cancels the prompt and also when authorization is denied.
const QString cancelledText = u"The admin password wasn’t entered, so nothing changed. Try again when you’re ready."_s;
const QString interruptedText = u"Quillmoss's update helper was interrupted."_s;
const QString notConnectedText = u"Quillmoss could not connect to its update helper."_s;

// The text of a failed outcome; empty for success or a cancellation.
QString failureText(const Outcome &outcome)
{
    if (outcome.isOk())
        return {};
    // The error is a variant. For a cancellation get_if gives null instead of throwing, and that
    // becomes the empty text.
    const auto *failure = std::get_if<PrivilegedCommand::Failure>(&outcome.error());
    return failure ? failure->errorDescription() : QString();
}

// Looks for CancellationError alone. A prompt that was refused gives Failure::cancelled() instead,
// which is a failure with a text and does not count here.
bool isCancellation(const Outcome &outcome)
{
    return !outcome.isOk() && std::holds_alternative<CancellationError>(outcome.error());
}

// An app bundle in the test's system root carrying the built stand-in helper and an App Store
// tool; the helper listens at the root's helper socket and accepts this test program.
class PrivilegedHelper : public ::testing::Test
{
protected:
    PrivilegedHelper()
        : paths(systemRoot())
        , app(systemRoot() + u"/Applications/Quillmoss.app"_s)
        , coordinator(app, paths, installer)
        , helper(endpointForTests())
    {
        coordinator.setEndpoint(helper.endpoint);
    }

    // Puts in place what the app bundle carries, but installs nothing: a test starts without an
    // installed helper until it copies one or a prompt is approved.
    void SetUp() override
    {
        ASSERT_TRUE(TestHelper::copyTool(coordinator.bundledHelper()));
        writeFile(app + u"/Contents/Resources/mas"_s, "#!/bin/sh\n");
        QFile::setPermissions(app + u"/Contents/Resources/mas"_s, QFile::ReadOwner | QFile::ExeOwner);
        // Once the fake installer has installed the helper, something has to listen at the socket,
        // or the command waiting for that install would find no one to connect to.
        installer.onInstalled([this] { ASSERT_TRUE(helper.process.start()); });
    }

    // Reads paths while the helper member is being built, so paths must be declared before helper.
    HelperConnection::Endpoint endpointForTests() const
    {
        HelperConnection::Endpoint endpoint = HelperProtocol::endpoint(paths);
        // The stand-in runs as whoever runs the tests; the app's own default is root.
        endpoint.uid = ::getuid();
        return endpoint;
    }

    // The helper installed as the app carries it, and running.
    void installCurrentHelper()
    {
        ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper()));
        // Started without a path, the process runs the installed file, so the copy has to come
        // first.
        ASSERT_TRUE(helper.process.start());
    }

    // The task starts running when this is called, up to its first wait, so calls made in a row
    // are all pending together. The callback keeps a pointer to the fixture, so the task must be
    // settled before the test ends.
    QCoro::Task<Outcome> storeUpdate(qint64 storeID)
    {
        return PrivilegedCommand::updateStoreApp(coordinator, storeID, app,
                                                 [this](StoreUpdatePhase phase, double fraction) {
                                                     progress.append({phase, fraction});
                                                 });
    }

    // Builds the endpoint and the process from one value. In the initializer list the name
    // endpoint means the parameter, not the member.
    struct Helper {
        explicit Helper(HelperConnection::Endpoint endpoint)
            : endpoint(endpoint)
            , process(endpoint)
        {}
        HelperConnection::Endpoint endpoint;
        TestHelper process;
    };

    // Declaration order is construction order here. The coordinator takes app, paths and
    // installer, and helper needs paths, so these stand before their users; destruction runs the
    // other way round.
    SystemPaths paths;
    QString app;
    FakeHelperInstaller installer;
    PrivilegedHelperCoordinator coordinator;
    Helper helper;
    // Filled by storeUpdate in the order of arrival, and not emptied between calls within one
    // test.
    QList<std::pair<StoreUpdatePhase, double>> progress;
};

TEST_F(PrivilegedHelper, ACurrentHelperIsUsedWithoutAPrompt)
{
    installCurrentHelper();
    EXPECT_TRUE(coordinator.isHelperCurrent());
    // Paths are cleaned before they are sent: "/Applications/./Old.app/" loses the dot and the
    // final slash, and "/private/tmp/x/../New.app" becomes "/private/tmp/New.app". The frames
    // below show the cleaned forms.
    EXPECT_TRUE(settle(PrivilegedCommand::replaceBundle(coordinator, u"/Applications/./Old.app/"_s,
                                                        u"/private/tmp/x/../New.app"_s))
                    .isOk());
    EXPECT_TRUE(settle(PrivilegedCommand::installPackage(coordinator, u"/Users/me//Update.pkg"_s)).isOk());
    EXPECT_EQ(installer.prompts(), 0);

    const QList<QJsonObject> frames = helper.process.frames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[0], helperMessage(u"replaceBundleAtPath:withPath:reply:"_s,
                                       QJsonArray{u"/Applications/Old.app"_s, u"/private/tmp/New.app"_s}));
    EXPECT_EQ(frames[1], helperMessage(u"installPackageAtPath:reply:"_s, QJsonArray{u"/Users/me/Update.pkg"_s}));
}

TEST_F(PrivilegedHelper, OneChangedByteGivesOnePromptForEveryoneWaiting)
{
    // The second argument makes the copy differ from the bundled helper, so the coordinator must
    // treat it as out of date although a file is there.
    ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper(), true));
    EXPECT_FALSE(coordinator.isHelperCurrent());
    // With the answer held back, all three calls are waiting before the prompt is decided.
    // Otherwise the first could finish alone and sharing would not be tested.
    installer.holdPrompts(true);
    QCoro::Task<Outcome> first = storeUpdate(1);
    QCoro::Task<Outcome> second = storeUpdate(2);
    QCoro::Task<Outcome> replace = PrivilegedCommand::replaceBundle(coordinator, app, app);
    ASSERT_TRUE(countReaches([&] { return installer.prompts(); }, 1));
    installer.answer(HelperInstaller::approved);

    EXPECT_TRUE(settle(std::move(first)).isOk());
    EXPECT_TRUE(settle(std::move(second)).isOk());
    EXPECT_TRUE(settle(std::move(replace)).isOk());
    // Counted again after all three have finished, since a second prompt could also come after the
    // first was answered.
    EXPECT_EQ(installer.prompts(), 1);
    EXPECT_TRUE(coordinator.isHelperCurrent());
    // Only the install is shared: each of the three commands still sends its own frame.
    EXPECT_EQ(helper.process.frames().size(), 3);
}

TEST_F(PrivilegedHelper, ACancelledPromptFailsEveryoneWaitingAndIsAskedAgainNextTime)
{
    ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper(), true));
    installer.holdPrompts(true);
    QCoro::Task<Outcome> first = storeUpdate(1);
    QCoro::Task<Outcome> second = storeUpdate(2);
    QCoro::Task<Outcome> replace = PrivilegedCommand::replaceBundle(coordinator, app, app);
    ASSERT_TRUE(countReaches([&] { return installer.prompts(); }, 1));
    installer.answer(HelperInstaller::userCancelled);

    for (QCoro::Task<Outcome> *task : {&first, &second, &replace}) {
        const Outcome outcome = settle(std::move(*task));
        ASSERT_FALSE(outcome.isOk());
        // std::get throws if the error is a CancellationError, so this also proves that a refused
        // prompt is reported as a failure.
        EXPECT_EQ(std::get<PrivilegedCommand::Failure>(outcome.error()), PrivilegedCommand::Failure::cancelled());
        EXPECT_EQ(failureText(outcome), cancelledText);
    }
    EXPECT_EQ(installer.prompts(), 1);

    // From here on prompts are answered at once with the status that is set, so each call can be
    // settled directly.
    installer.holdPrompts(false);
    installer.setStatus(HelperInstaller::denied);
    EXPECT_EQ(failureText(settle(storeUpdate(3))), cancelledText);
    // One shared prompt before and one now: a refusal is not remembered for the next call.
    EXPECT_EQ(installer.prompts(), 2);
    // A status that is neither a cancel nor a denial is named by its number in the text.
    installer.setStatus(-60008);
    EXPECT_EQ(failureText(settle(storeUpdate(3))), u"macOS could not authorize Quillmoss's update helper (-60008)."_s);
    // None of the calls got past authorization, so the helper heard nothing, not even from those
    // that waited.
    EXPECT_TRUE(helper.process.frames().isEmpty());
}

TEST_F(PrivilegedHelper, ReplyErrorsBecomeFailuresOrTheCancellation)
{
    installCurrentHelper();
    // Code 3 is the cancellation and so has no failure text. Other codes show the helper's own
    // message, and an empty message, as with code 2, is replaced by a general sentence.
    const struct {
        int code;
        QString message;
        bool cancellation;
        QString text;
    } cases[] = {
        {3, u"The update was cancelled."_s, true, {}},
        {1, u"The installed item is not an application bundle."_s, false,
         u"The installed item is not an application bundle."_s},
        {2, u""_s, false, u"Couldn’t install with your admin password. Try again."_s},
    };
    for (const auto &c : cases) {
        // The script must be set before the call, because it decides how the helper answers the
        // next command.
        helper.process.setScript({TestHelperScript::Action::error, c.code, c.message});
        const Outcome outcome = settle(PrivilegedCommand::installPackage(coordinator, u"/Users/me/A.pkg"_s));
        EXPECT_EQ(isCancellation(outcome), c.cancellation) << c.message.toStdString();
        EXPECT_EQ(failureText(outcome), c.text);
    }
}

// The helper answers in its own domain only; a code 3 of any other domain is an ordinary failure.
TEST(HelperReply, OnlyTheHelpersCancelledCodeIsTheCancellation)
{
    // Builds a reply in the shape the helper sends: an "error" object with domain, code and
    // message.
    const auto reply = [](const QString &domain, int code, const QString &message) {
        return QJsonObject{
            {u"error"_s, QJsonObject{{u"domain"_s, domain}, {u"code"_s, code}, {u"message"_s, message}}}};
    };
    const Outcome foreign = helperReplyOutcome(reply(u"NSCocoaErrorDomain"_s, 3, u"The file couldn’t be saved."_s));
    EXPECT_FALSE(isCancellation(foreign));
    EXPECT_EQ(failureText(foreign), u"The file couldn’t be saved."_s);
    EXPECT_TRUE(isCancellation(helperReplyOutcome(
        reply(u"com.tidalsparrow.quillmoss.privileged-helper"_s, 3, u"The update was cancelled."_s))));
    // A null error means success; the key need not be absent.
    EXPECT_TRUE(helperReplyOutcome(QJsonObject{{u"error"_s, QJsonValue::Null}}).isOk());
}

TEST_F(PrivilegedHelper, ProgressIsKeptWithinItsPhasesAndFractions)
{
    installCurrentHelper();
    // Each pair is a phase number and a fraction. Phase 7 is unknown and becomes preparing, while
    // 1.5 is cut to 1.0 and -0.2 raised to 0.0. The last pair goes back to phase 0 and is still
    // passed on, so the order of phases is not enforced.
    helper.process.setScript({.progress = {{7, 1.5}, {1, -0.2}, {2, 0.5}, {0, 0.25}}});
    // This is 2^53 + 1. Passed through a double it would arrive as 9'007'199'254'740'992, and the
    // frame compared at the end would name another app.
    constexpr qint64 largeID = 9'007'199'254'740'993; // not exact as a double
    EXPECT_TRUE(settle(storeUpdate(largeID)).isOk());

    const QList<std::pair<StoreUpdatePhase, double>> expected{{StoreUpdatePhase::preparing, 1.0},
                                                              {StoreUpdatePhase::downloading, 0.0},
                                                              {StoreUpdatePhase::installing, 0.5},
                                                              {StoreUpdatePhase::preparing, 0.25}};
    EXPECT_EQ(progress, expected);
    const QList<QJsonObject> frames = helper.process.frames();
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], helperMessage(u"updateStoreAppWithStoreID:appPath:masPath:reply:"_s,
                                       QJsonArray{largeID, app, app + u"/Contents/Resources/mas"_s}));
}

TEST_F(PrivilegedHelper, AHelperThatEndsMidCallInterruptsIt)
{
    installCurrentHelper();
    // The helper reports progress once and then dies without a reply. The report must still
    // arrive, and the call must end as interrupted rather than hang.
    helper.process.setScript({.action = TestHelperScript::Action::crash, .progress = {{1, 0.5}}});
    EXPECT_EQ(failureText(settle(storeUpdate(5))), interruptedText);
    EXPECT_EQ(progress.size(), 1);

    // No reply has no time-out of its own: the call waits until the connection breaks.
    ASSERT_TRUE(helper.process.start());
    helper.process.setScript({.action = TestHelperScript::Action::silent});
    // The log goes on from the first run, whose frame is already in it.
    const qint64 framesBefore = helper.process.frames().size();
    // Sent to a helper that never answers, so only a broken connection can end this call.
    QCoro::Task<Outcome> waiting = PrivilegedCommand::installPackage(coordinator, u"/Users/me/A.pkg"_s);
    // Waits until the helper has the command. Stopping it earlier could give a failure to connect
    // instead of an interruption.
    ASSERT_TRUE(countReaches([&] { return qint64(helper.process.frames().size()); }, framesBefore + 1));
    // Still pending after 300 ms, which shows that silence alone does not end the call.
    EXPECT_FALSE(eventually([&] { return waiting.isReady(); }, std::chrono::milliseconds(300)));
    helper.process.stop();
    const std::optional<Outcome> outcome = settleWithin(std::move(waiting));
    // An empty result means the call did not end in time, so the test fails here instead of
    // reading an outcome that isn't there.
    ASSERT_TRUE(outcome);
    EXPECT_EQ(failureText(*outcome), interruptedText);
}

TEST_F(PrivilegedHelper, AServerThatIsNotTheInstalledHelperAsItsUserHearsNothing)
{
    ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper()));
    // Same bytes and same user as the installed helper, but another path: matching content alone
    // must not be enough.
    const QString elsewhere = systemRoot() + u"/elsewhere/com.tidalsparrow.quillmoss.helper"_s;
    ASSERT_TRUE(TestHelper::copyTool(elsewhere));

    // The same bytes run from another file.
    ASSERT_TRUE(helper.process.start(elsewhere));
    EXPECT_EQ(failureText(settle(PrivilegedCommand::installPackage(coordinator, u"/Users/me/A.pkg"_s))),
              notConnectedText);
    EXPECT_TRUE(helper.process.frames().isEmpty());

    // The installed file, run by a user other than the one required (root, as the app requires
    // by default; a root test's helper gives up root first).
    HelperConnection::Endpoint asRoot = helper.endpoint;
    asRoot.uid = 0;
    coordinator.setEndpoint(asRoot);
    // Root is required below, so the helper must not run as root. An ordinary user's helper
    // already fails that check; when the tests run as root, it is switched to uid 65534.
    const std::optional<uid_t> nobody = ::getuid() == 0 ? std::optional<uid_t>(65534) : std::nullopt;
    ASSERT_TRUE(helper.process.start({}, nobody));
    EXPECT_EQ(failureText(settle(PrivilegedCommand::installPackage(coordinator, u"/Users/me/A.pkg"_s))),
              notConnectedText);
    // A cancel checks the server in the same way, and reports a refused connection as false.
    EXPECT_FALSE(settle(PrivilegedCommand::cancelStoreUpdate(coordinator, 5)));
    EXPECT_TRUE(helper.process.frames().isEmpty());
    EXPECT_EQ(installer.prompts(), 0);
}

TEST_F(PrivilegedHelper, AMissingStoreToolFailsBeforeAnyPrompt)
{
    // The out-of-date helper would call for a prompt, so a count of zero shows that the tool is
    // looked for first and the user isn't asked in vain.
    ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper(), true));
    QFile::remove(app + u"/Contents/Resources/mas"_s);
    EXPECT_EQ(failureText(settle(storeUpdate(5))), u"Quillmoss's App Store tool is missing."_s);
    EXPECT_EQ(installer.prompts(), 0);
    EXPECT_FALSE(PrivilegedCommand::storeToolURL(app));
}

TEST_F(PrivilegedHelper, CancelReachesARunningStoreUpdateAndNeverInstalls)
{
    // Nothing installed, nothing listening: false, and no prompt.
    EXPECT_FALSE(settle(PrivilegedCommand::cancelStoreUpdate(coordinator, 5)));
    EXPECT_EQ(installer.prompts(), 0);
    EXPECT_FALSE(QFileInfo::exists(coordinator.installedHelper()));

    installCurrentHelper();
    // The helper holds the update open until a cancel for it comes in.
    helper.process.setScript({.action = TestHelperScript::Action::awaitCancel});
    QCoro::Task<Outcome> update = storeUpdate(5);
    // The update must have reached the helper first, or the cancels below would find nothing
    // running.
    ASSERT_TRUE(countReaches([&] { return qint64(helper.process.frames().size()); }, 1));
    // The helper matches the store ID: 6 isn't running, so this gives false and leaves update 5
    // alone.
    EXPECT_FALSE(settle(PrivilegedCommand::cancelStoreUpdate(coordinator, 6)));
    EXPECT_TRUE(settle(PrivilegedCommand::cancelStoreUpdate(coordinator, 5)));
    // The update itself ends as a cancellation, not as a failure with a text.
    EXPECT_TRUE(isCancellation(settle(std::move(update))));
}

TEST_F(PrivilegedHelper, MissingCopiesAreNotCurrent)
{
    EXPECT_FALSE(coordinator.isHelperCurrent());
    // SetUp already placed the bundled copy, so this completes the pair.
    ASSERT_TRUE(TestHelper::copyTool(coordinator.installedHelper()));
    EXPECT_TRUE(coordinator.isHelperCurrent());
    // With the bundled copy gone there is nothing to compare against, and the installed helper no
    // longer counts as current.
    QFile::remove(coordinator.bundledHelper());
    EXPECT_FALSE(coordinator.isHelperCurrent());
}

TEST(LocalHelperInstaller, CopiesTheHelperIntoAWritableRoot)
{
    // Owned here and handed to the coordinator by dereference, so it is declared first and
    // outlives it.
    const std::unique_ptr<HelperInstaller> installer = HelperInstaller::system();
    PrivilegedHelperCoordinator coordinator(systemRoot() + u"/Applications/Quillmoss.app"_s, SystemPaths(systemRoot()),
                                            *installer);
    ASSERT_TRUE(TestHelper::copyTool(coordinator.bundledHelper()));

    EXPECT_TRUE(settle(coordinator.ensureInstalled()).isOk());
    EXPECT_TRUE(coordinator.isHelperCurrent());
    EXPECT_TRUE(QFileInfo(coordinator.installedHelper()).isExecutable());
    const QByteArray unit = readFile(systemRoot() + u"/etc/systemd/system/com.tidalsparrow.quillmoss.helper.service"_s);
    // The line breaks on both sides make this match a whole line of the unit, and the path must
    // stand in quotes.
    EXPECT_TRUE(unit.contains("\nExecStart=\"" + QFile::encodeName(coordinator.installedHelper()) + "\"\n"))
        << unit.constData();
    EXPECT_TRUE(unit.contains("\nRestart=always\n"));
    EXPECT_TRUE(unit.contains("\nWantedBy=multi-user.target\n"));
}

TEST(LocalHelperInstaller, IsDeniedWhereItMayNotWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere, so the denial can't be shown";
    const QString folder = systemRoot() + u"/Library/PrivilegedHelperTools"_s;
    QDir().mkpath(folder);
    // Readable and searchable but not writable, so creating a file inside is refused for anyone
    // but root.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const std::unique_ptr<HelperInstaller> installer = HelperInstaller::system();
    EXPECT_EQ(settle(installer->authorize(folder + u"/com.tidalsparrow.quillmoss.helper"_s)), HelperInstaller::denied);
    // Write permission is given back so that the folder can be cleaned up. The check above is an
    // EXPECT, so a mismatch there still reaches this line.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(HelperProtocol, RequirementsNameTheBuildsTeam)
{
    // The team comes from a build definition, so the expected text is put together from the same
    // macro and follows whichever team the build names.
    EXPECT_EQ(
        HelperProtocol::clientRequirement(),
        uR"(identifier "com.tidalsparrow.quillmoss" and anchor apple generic and certificate leaf[subject.OU] = ")"_s
            + QStringLiteral(QUILLMOSS_TEAM_IDENTIFIER) + u'"');
    EXPECT_TRUE(HelperProtocol::storeToolRequirement().startsWith(u"identifier \"com.tidalsparrow.quillmoss.mas\""_s));
}

} // namespace
