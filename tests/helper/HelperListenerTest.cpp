/*
 * Runs a HelperListener on a Unix socket inside the test process and checks what the client reads,
 * what the listener hands on and what it logs. The Listener fixture binds the socket and wires the
 * listener to RecordingCalls, which notes the arguments of a call and answers with a reply the
 * test picked beforehand. The client functions turn the event loop while they send and read, so
 * the listener in the same process gets to run meanwhile. A test therefore sets calls.reply and
 * calls.holding before it sends, and looks at calls.calls afterwards.
 */
#include "HelperTransportClient.h"

#include "core/FileDescriptor.h"
#include "core/ResumeOnce.h"
#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "download/PrivilegedCommand.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "helper/HelperCalls.h"
#include "helper/HelperListener.h"
#include "helper/HelperLog.h"
#include "helper/PeerCheckQueue.h"
#include "platform/HelperFrameReader.h"
#include "support/Await.h"
#include "support/ChildMode.h"
#include "support/Eventually.h"
#include "support/FakeHelperInstaller.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>
#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// The calls as the listener handed them over. A call may be held until the test lets it end.
class RecordingCalls final : public HelperCalls
{
public:
    // One call as received, its arguments in the order of the message, so that args compares
    // directly with the args array that was sent. The caller stays 0 where the interface passes
    // none.
    struct Call {
        QString name;
        QJsonArray args;
        uid_t caller = 0;
    };

    // Records the call before it awaits the answer, so a test can see it in calls while the reply
    // is still held back.
    QCoro::Task<HelperReply> replaceBundle(HelperCaller caller, QString destination, QString source) override
    {
        calls.append({u"replace"_s, {destination, source}, caller.uid});
        const HelperReply reply = co_await answer();
        co_return reply;
    }
    QCoro::Task<HelperReply> installPackage(HelperCaller caller, QString package) override
    {
        calls.append({u"package"_s, {package}, caller.uid});
        const HelperReply reply = co_await answer();
        co_return reply;
    }
    // Reports one progress step before it waits, so the client reads a progress message ahead of
    // the reply, and reads it even while the reply is held.
    QCoro::Task<HelperReply> updateStoreApp(HelperCaller caller, qint64 storeID, QString appPath, QString masPath,
                                            StoreProgress progress) override
    {
        calls.append({u"update"_s, {storeID, appPath, masPath}, caller.uid});
        progress(storeID, 1, 0.5);
        const HelperReply reply = co_await answer();
        co_return reply;
    }
    // Answers at once and is no coroutine, so holding does not delay it. The interface gives no
    // caller here, and 0 is recorded instead.
    bool cancelStoreUpdate(qint64 storeID) override
    {
        calls.append({u"cancel"_s, {storeID}, 0});
        return false;
    }

    // While holding, each call waits for release().
    bool holding = false;
    // What a call other than a cancel answers with. Left as it is, it carries no error, and the
    // client reads a success.
    HelperReply reply;
    QList<Call> calls;
    // The gates of the calls now waiting, each shared with the coroutine that awaits it.
    QList<std::shared_ptr<ResumeOnce<HelperReply>>> held;

    // Ends the waiting calls with the reply as it is now, not as it was when they came in. It
    // leaves holding alone, so a call that starts later waits again unless the test has cleared
    // holding.
    void release()
    {
        for (const auto &gate : held)
            gate->resume(reply);
        held.clear();
    }

private:
    QCoro::Task<HelperReply> answer()
    {
        if (!holding) {
            HelperReply value = reply; // a copy: a returned member is moved from
            co_return value;
        }
        auto gate = std::make_shared<ResumeOnce<HelperReply>>();
        // The gate has to be in the list before the await, since release() reaches the call
        // through this list alone. The local pointer keeps the gate alive in the coroutine once
        // release() clears the list.
        held.append(gate);
        QFuture<HelperReply> released = gate->future();
        const HelperReply value = co_await released;
        co_return value;
    }
};

QJsonObject message(const char16_t *selector, const QJsonArray &args)
{
    return helperMessage(QString::fromUtf16(selector), args);
}

// A reply without an error as the client reads it: the error key is present and null, not left
// out.
const QJsonObject okReply{{u"error"_s, QJsonValue::Null}};

// The listener is declared last because C++ destroys members in reverse order: it has to go before
// the calls it hands requests to.
class Listener : public ::testing::Test
{
protected:
    // The requirement names the test program's own executable, which fits the clients here because
    // they connect from this same process. A fatal failure in start() makes GoogleTest skip the
    // test body.
    void SetUp() override { start(PeerCodeRequirement{{}, trust(), QFile::encodeName(ownExecutable())}); }

    TrustStore trust() const { return TrustStore(testRoot() + u"/trust"_s); }

    void start(PeerCodeRequirement requirement)
    {
        // The old listener has to go first when start() is called again, as the new one binds the
        // same path.
        listener.reset();
        Result<FileDescriptor, QString> bound = HelperListener::bindSocket(socket);
        ASSERT_TRUE(bound) << bound.error().toStdString();
        listener = std::make_unique<HelperListener>(std::move(*bound), std::move(requirement), calls);
        ASSERT_TRUE(listener->listen());
    }

    // Has to fit sun_path together with its closing zero, or connectToHelper returns -1.
    const QString socket = QDir::tempPath() + u"/helper.socket"_s;
    RecordingCalls calls;
    std::unique_ptr<HelperListener> listener;
};

TEST_F(Listener, TheSocketIsOpenToEveryUser)
{
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    // The mask drops the file type bits and leaves the permissions. On Linux, connecting needs
    // write permission on the socket file, so 0666 lets other users reach the listener, which then
    // decides whom it serves.
    EXPECT_EQ(status.st_mode & 0777, 0666u);
}

TEST_F(Listener, EachCallReachesTheServiceWithTheCallersUserAndIsAnswered)
{
    // This is 2 to the power of 53 plus 1. A double would round it to 9007199254740992, so the
    // comparisons below fail if the id passes through one on its way in or out.
    constexpr qint64 largeID = 9'007'199'254'740'993; // not exact as a double
    calls.reply = HelperReplyError{1, u"The installed item is not an application bundle."_s};
    const QJsonObject refused{{u"error"_s, QJsonObject{{u"domain"_s, u"com.tidalsparrow.quillmoss.privileged-helper"_s},
                                                       {u"code"_s, 1},
                                                       {u"message"_s, calls.reply->message}}}};
    const struct {
        QJsonObject sent;
        QString name;
        // What the client should read, in order. The length is also the number of messages to wait
        // for: two for the update, whose progress precedes its reply, and one for the others.
        QList<QJsonObject> answers;
    } cases[] = {
        {message(HelperProtocol::replaceBundle, {u"/Applications/A.app"_s, u"/private/tmp/A.app"_s}),
         u"replace"_s,
         {refused}},
        {message(HelperProtocol::installPackage, {u"/private/tmp/A.pkg"_s}), u"package"_s, {refused}},
        {message(HelperProtocol::updateStoreApp, {largeID, u"/Applications/A.app"_s, u"/x/mas"_s}),
         u"update"_s,
         {message(HelperProtocol::storeUpdateProgress, {largeID, 1, 0.5}), refused}},
        {message(HelperProtocol::cancelStoreUpdate, {largeID}), u"cancel"_s, {QJsonObject{{u"value"_s, false}}}},
    };
    for (const auto &c : cases) {
        calls.calls.clear();
        const HelperExchange exchange = exchangeWithHelper(socket, helperFrame(c.sent), int(c.answers.size()));
        // Compared as text so that a mismatch prints the messages themselves.
        EXPECT_EQ(helperMessagesText(exchange.received), helperMessagesText(c.answers)) << c.name.toStdString();
        ASSERT_EQ(calls.calls.size(), 1) << c.name.toStdString();
        EXPECT_EQ(calls.calls[0].name, c.name);
        EXPECT_EQ(calls.calls[0].args, c.sent.value(u"args"_s).toArray());
        // A cancel is recorded with caller 0, so there is no user to compare.
        if (c.name != u"cancel") {
            EXPECT_EQ(calls.calls[0].caller, ::geteuid());
        }
    }
}

TEST_F(Listener, EachCallIsLoggedWithItsUserAndOutcome)
{
    const QString user = QString::number(::geteuid());
    const struct {
        const char *what;
        HelperReply reply;
        QJsonObject sent;
        QString started;
        // The start is expected at info level whatever follows. The level of the closing entry
        // depends on the outcome: info for a success, warning for a refusal.
        QtMsgType endLevel;
        QString ended;
    } cases[] = {
        {"a call that succeeds", std::nullopt,
         message(HelperProtocol::replaceBundle, {u"/Applications/A.app"_s, u"/private/tmp/A.app"_s}),
         u"Replacing /Applications/A.app with /private/tmp/A.app for user "_s + user, QtInfoMsg,
         u"Replacing /Applications/A.app with /private/tmp/A.app for user "_s + user + u" succeeded"_s},
        {"a call that is refused", HelperReplyError{3, u"The package is not signed."_s},
         message(HelperProtocol::installPackage, {u"/private/tmp/A.pkg"_s}),
         u"Installing the package /private/tmp/A.pkg for user "_s + user, QtWarningMsg,
         u"Installing the package /private/tmp/A.pkg for user "_s + user
             + u" failed: The package is not signed. (code 3)"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        calls.reply = c.reply;
        // A new capture for each case, so that an entry of the case before cannot satisfy the
        // checks.
        const LogCapture log;
        // The outcome is logged before the reply goes out.
        const HelperExchange exchange = exchangeWithHelper(socket, helperFrame(c.sent), 1);
        ASSERT_EQ(exchange.received.size(), 1);
        EXPECT_TRUE(log.contains(lcHelper(), QtInfoMsg, c.started));
        EXPECT_TRUE(log.contains(lcHelper(), c.endLevel, c.ended));
    }
}

TEST_F(Listener, AnythingButAWellTypedCallClosesTheConnectionUnanswered)
{
    const QString path = u"/Applications/A.app"_s;
    // The header announces 0x00100001 bytes, which is 1048577 or one more than 1 MiB.
    const QByteArray tooLong = QByteArray::fromHex("00100001") + QByteArray(HelperFrameReader::maxLength + 1, ' ');
    // Puts a four-byte big-endian length before any body, so a case can send what helperFrame
    // cannot build from a JSON object. The six bytes of [1, 2] get the header 00 00 00 06.
    const auto framed = [](const QByteArray &body) {
        const auto length = quint32(body.size());
        const char header[] = {char(length >> 24), char(length >> 16), char(length >> 8), char(length)};
        return QByteArray(header, sizeof header) + body;
    };
    // A correct call except for one more top-level key, which has to be refused and not ignored.
    QJsonObject extraKey = message(HelperProtocol::installPackage, {path});
    extraKey.insert(u"reply"_s, true);
    const QString noFrame = u"its message is no well-formed frame"_s;
    const QString noCall = u"the message is no call"_s;
    const QString unknown = u"the call is none the helper answers"_s;
    const QString count = u"the call has the wrong number of arguments"_s;
    const QString type = u"an argument of the call has the wrong type"_s;
    // Of the two numeric ids that must fail, 1.5 is in range but not whole, while 1e19 is whole
    // but lies above the largest qint64, about 9.22e18.
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"a frame over 1 MiB", tooLong, noFrame},
        {"not JSON", framed("{\"selector\": "), noFrame},
        {"an array", framed("[1, 2]"), noFrame},
        {"an unknown selector", helperFrame(message(u"removeItemAtPath:reply:", {path})), unknown},
        {"a missing argument", helperFrame(message(HelperProtocol::replaceBundle, {path})), count},
        {"an extra argument", helperFrame(message(HelperProtocol::installPackage, {path, path})), count},
        {"a number for a path", helperFrame(message(HelperProtocol::installPackage, {7})), type},
        {"a fractional id", helperFrame(message(HelperProtocol::cancelStoreUpdate, {1.5})), type},
        {"an id beyond 64 bits", framed(R"({"selector": "cancelStoreUpdateWithStoreID:reply:", "args": [1e19]})"),
         type},
        {"an id as text", helperFrame(message(HelperProtocol::updateStoreApp, {u"5"_s, path, path})), type},
        {"args that are no array", framed(R"({"selector": "installPackageAtPath:reply:", "args": "/x.pkg"})"), noCall},
        {"a key beside the call", helperFrame(extraKey), noCall},
    };
    const QString user = QString::number(::geteuid());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const LogCapture log;
        // A good call after the bad one on the same connection is never read either.
        const HelperExchange exchange =
            exchangeWithHelper(socket, c.bytes + helperFrame(message(HelperProtocol::cancelStoreUpdate, {5})));
        EXPECT_TRUE(exchange.connected);
        EXPECT_TRUE(exchange.closed);
        // Had the cancel behind the bad message been read, its value answer would show up here.
        EXPECT_TRUE(exchange.received.isEmpty());
        EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg,
                                 u"Closed the connection of user "_s + user + u" unanswered: "_s + c.reason));
    }
    // The records are not cleared between the cases, so this covers the whole table.
    EXPECT_TRUE(calls.calls.isEmpty());
}

TEST_F(Listener, ACallWaitsForTheOneBeforeItButAStoreUpdateRunsBeside)
{
    calls.holding = true;
    const QByteArray sent = helperFrame(message(HelperProtocol::installPackage, {u"/a.pkg"_s}))
                            + helperFrame(message(HelperProtocol::installPackage, {u"/b.pkg"_s}));
    const QByteArray update = helperFrame(message(HelperProtocol::updateStoreApp, {5, u"/A.app"_s, u"/mas"_s}))
                              + helperFrame(message(HelperProtocol::cancelStoreUpdate, {5}));

    // The update holds, yet the cancel behind it on the same connection is answered.
    const HelperExchange beside = exchangeWithHelper(socket, update, 2);
    // The first message is the progress that the update sends before it waits, so the answer to
    // the cancel is the second.
    EXPECT_EQ(beside.received.value(1), (QJsonObject{{u"value"_s, false}}));
    // The client has closed its end by now, but the update still waits on its gate, and that
    // counts as busy.
    EXPECT_TRUE(listener->isBusy());

    // Drops the records only. The update's gate stays in held, so the release below ends that call
    // too.
    calls.calls.clear();
    bool released = false;
    // The second package waits for the first to answer. Both are in the socket before the
    // listener reads, and it reads all there is and takes each call as it reads it: a second
    // package called beside the first would be called by the time the first is seen here.
    QTimer firstCalled;
    // Fires inside exchangeWithHelper, which processes events while it waits for the two replies.
    QObject::connect(&firstCalled, &QTimer::timeout, [&] {
        if (calls.calls.isEmpty())
            return;
        firstCalled.stop();
        EXPECT_EQ(calls.calls.size(), 1);
        released = true;
        // Has to come before release(). The second package starts after the first has answered,
        // and with holding still set it would wait on a new gate that nobody opens, as the timer
        // has stopped.
        calls.holding = false;
        calls.release();
    });
    firstCalled.start(1);
    const HelperExchange queued = exchangeWithHelper(socket, sent, 2);
    EXPECT_TRUE(released);
    EXPECT_EQ(queued.received, (QList<QJsonObject>{okReply, okReply}));
    ASSERT_EQ(calls.calls.size(), 2);
    EXPECT_EQ(calls.calls[1].args, QJsonArray{u"/b.pkg"_s});
    // Covers the update from the first exchange as well, whose gate was opened along with that of
    // the first package.
    EXPECT_TRUE(eventually([&] { return !listener->isBusy(); }));
}

TEST_F(Listener, AUserGetsOnlySoManyConnectionsServedAtOnce)
{
    const QByteArray cancel = helperFrame(message(HelperProtocol::cancelStoreUpdate, {5}));
    const QList<QJsonObject> answered{{{u"value"_s, false}}};
    // Keeps the connections open, since a place stays taken only as long as its connection lasts.
    std::vector<FileDescriptor> served;
    // Takes the limit from the default PeerCheckLimits, so the test follows a change of that
    // number. The answer on each connection shows that it is served before the next one is opened.
    for (int i = 0; i < PeerCheckLimits{}.admittedPerUser; ++i) {
        served.emplace_back(connectToHelper(socket));
        ASSERT_EQ(exchangeOn(served.back().get(), cancel).received, answered) << "connection " << i;
    }

    LogCapture log;
    const HelperExchange over = exchangeWithHelper(socket, cancel);
    EXPECT_TRUE(over.connected);
    EXPECT_TRUE(over.closed);
    EXPECT_TRUE(over.received.isEmpty());
    EXPECT_TRUE(log.contains(lcHelper(), QtWarningMsg, u"too many of theirs already served"_s));

    // A connection that ends frees its place, and the others are still served.
    served.pop_back();
    HelperExchange freed;
    // The listener notices the closed connection only once its events run, so early attempts may
    // still be turned away. Each attempt turns the event loop again, and if all 100 fail, the
    // comparison below reports it.
    for (int attempt = 0; attempt < 100 && freed.received != answered; ++attempt)
        freed = exchangeWithHelper(socket, cancel);
    EXPECT_EQ(freed.received, answered);
    EXPECT_EQ(exchangeOn(served.front().get(), cancel).received, answered);
}

TEST_F(Listener, TheAppsCommandsWorkAgainstIt)
{
    FakeHelperInstaller installer;
    const QString app = systemRoot() + u"/Applications/Quillmoss.app"_s;
    PrivilegedHelperCoordinator coordinator(app, SystemPaths(systemRoot()), installer);
    // The helper here is this test program, listening at the test's socket.
    writeFile(coordinator.bundledHelper(), "helper");
    // Both copies hold the same bytes, and the end of the test expects that the installer was
    // never asked to prompt.
    writeFile(coordinator.installedHelper(), "helper");
    // The path and user are those of the test program, because the listener runs in this very
    // process.
    coordinator.setEndpoint({socket, ownExecutable(), ::geteuid()});

    EXPECT_TRUE(settle(PrivilegedCommand::replaceBundle(coordinator, u"/Applications/A.app"_s, u"/private/tmp/A.app"_s))
                    .isOk());
    // The command above ran with the reply untouched and succeeded. From here on an installation
    // fails, and its message has to arrive in the app's error unchanged.
    calls.reply = HelperReplyError{2, u"No space left on device"_s};
    const PrivilegedCommand::Outcome failed = settle(PrivilegedCommand::installPackage(coordinator, u"/tmp/A.pkg"_s));
    ASSERT_FALSE(failed.isOk());
    EXPECT_EQ(std::get<PrivilegedCommand::Failure>(failed.error()).errorDescription(), u"No space left on device"_s);
    // The false comes from RecordingCalls, whose cancel ignores the error set above.
    EXPECT_FALSE(settle(PrivilegedCommand::cancelStoreUpdate(coordinator, 5)));
    ASSERT_EQ(calls.calls.size(), 3);
    EXPECT_EQ(calls.calls[0].args, (QJsonArray{u"/Applications/A.app"_s, u"/private/tmp/A.app"_s}));
    EXPECT_EQ(installer.prompts(), 0);
}

} // namespace
