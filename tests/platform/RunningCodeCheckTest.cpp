/*
 * Builds sealed app bundles, damages them in chosen ways and pins what RunningCodeCheck answers:
 * which refusal each change gets, that a time limit cuts a long read short, and that a seal path
 * swapped for a pipe does not hold a check up. The fixture keeps two trust stores with a key of
 * the same name in each, but its check method hands over only `store`, so a seal made with the
 * other store's key counts as untrusted. A test seals a bundle first, changes it afterwards, and
 * then checks it against a requirement text and a limit.
 */
#include "platform/RunningCodeCheck.h"
#include "platform/TrustStore.h"

#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;
using namespace std::chrono_literals;
using test::AppBundleBuilder;

namespace {

// Both stores create their key for this team, so a bundle sealed by the stranger makes the same
// claims as a good one and differs only in the key behind them.
const QString team = QStringLiteral("ABCDE12345");
const QString identifier = QStringLiteral("com.example.Sample");
// Within one source file such constants are initialised in the order they are defined, so this one
// must stay below the two strings it is built from.
const QString requirement =
    QStringLiteral(R"(identifier "%1" and anchor apple generic and certificate leaf[subject.OU] = "%2")")
        .arg(identifier, team);

// Takes no space on disk, yet reading it takes seconds: a check that reads it cannot end
// within the time limits below.
constexpr qint64 hugeBytes = qint64(8) << 30;

// sealedBundle puts this file in place before it signs, so swapping it later alters a sealed file
// instead of adding an unknown one.
const QString resource = QStringLiteral("/Contents/Resources/data.bin");

void makeHuge(const QString &path)
{
    // ReadWrite keeps the bytes already there and creates the file if it is missing; resize then
    // extends it to 8 GiB with a hole. A failed ASSERT leaves only this function: the caller goes
    // on, with the test marked as failed.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.resize(hugeBytes));
}

// Chooses the signer in sealedBundle: `developer` signs with the key in `store`, `untrusted` with
// the key of the same name in `stranger`, `adHoc` with an identifier and no key, and `none` calls
// no signer.
enum class Seal { developer, untrusted, adHoc, none };

// The outcome as the failure output shows it.
QString outcome(const Result<void, PeerRefusal> &result)
{
    return result ? QStringLiteral("passed") : describe(result.error());
}

class RunningCodeCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.createKey(QStringLiteral("maker"), SealAnchor::developer, team));
        ASSERT_TRUE(stranger.createKey(QStringLiteral("maker"), SealAnchor::developer, team));
    }

    // `folder` must differ between calls within a test, since every bundle here is named Sample
    // and would otherwise land on the one before.
    QString sealedBundle(const QString &folder, Seal seal)
    {
        const QString app = AppBundleBuilder(QStringLiteral("Sample"))
                                .identifier(identifier)
                                .resource(QStringLiteral("data.bin"), "sealed bytes")
                                .build(test::testRoot() + u'/' + folder);
        const CodeSigner::Identity identity{identifier, team, QStringLiteral("Developer ID Application: Maker"), true};
        // Starts out as a success, which is what lets Seal::none, where no branch assigns it, pass
        // the expectation below.
        Result<void, QString> sealed;
        if (seal == Seal::developer)
            sealed = CodeSigner::sign(app, identity, store, QStringLiteral("maker"));
        else if (seal == Seal::untrusted)
            sealed = CodeSigner::sign(app, identity, stranger, QStringLiteral("maker"));
        else if (seal == Seal::adHoc)
            sealed = CodeSigner::signAdHoc(app, identifier);
        EXPECT_TRUE(sealed) << (sealed ? std::string() : sealed.error().toStdString());
        return app;
    }

    // Takes the device and inode from the file that is at the executable's path now, after any
    // change a test made, so the identity handed over matches the disk. `text` must be a
    // requirement that parses. The deadline is made after both steps, so they use up none of the
    // limit.
    Result<void, PeerRefusal> check(const QString &app, const QString &text, std::chrono::milliseconds limit) const
    {
        const QString executable = app + QStringLiteral("/Contents/MacOS/Sample");
        struct stat status {};
        EXPECT_EQ(::stat(QFile::encodeName(executable).constData(), &status), 0);
        const std::optional<CodeRequirement> parsed = CodeRequirement::parse(text);
        EXPECT_TRUE(parsed);
        return RunningCodeCheck::check(app, executable, {status.st_dev, status.st_ino}, *parsed, store,
                                       Deadline::after(limit));
    }

    TrustStore store{test::testRoot() + QStringLiteral("/trust")};
    TrustStore stranger{test::testRoot() + QStringLiteral("/stranger")};
};

// Each refusal comes from the first stage that can tell, before anything dearer is read: the
// huge file would run any check that read it out of time.
TEST_F(RunningCodeCheckTest, RefusesAtTheCheapestStageThatTells)
{
    // Names the same team as the good requirement, so only the identifier can make it fail.
    const QString anotherApp =
        QStringLiteral(
            R"(identifier "com.example.Other" and anchor apple generic and certificate leaf[subject.OU] = "%1")")
            .arg(team);
    // `change` runs between sealing and checking; an empty one leaves the bundle as sealed.
    const struct Case {
        const char *name;
        Seal seal;
        std::function<void(const QString &app)> change;
        QString requirement;
        QString expected;
    } cases[] = {
        {"intact", Seal::developer, {}, requirement, QStringLiteral("passed")},
        {"no seal", Seal::none, {}, requirement, describe(PeerRefusal::notSigned)},
        {"seal edited after signing, huge file swapped in", Seal::developer,
         [](const QString &app) {
             // The edited seal is written back as well-formed JSON, so the refusal cannot come
             // from text that does not parse.
             const QString seal = app + QStringLiteral("/Contents/_CodeSignature/QuillmossSeal.json");
             QJsonObject object = QJsonDocument::fromJson(test::readFile(seal)).object();
             object.insert(QStringLiteral("notarized"), false);
             test::writeFile(seal, QJsonDocument(object).toJson());
             makeHuge(app + resource);
         },
         requirement, describe(PeerRefusal::invalidSeal)},
        {"a key the store does not list, huge file swapped in", Seal::untrusted,
         [](const QString &app) { makeHuge(app + resource); }, requirement, describe(PeerRefusal::untrustedSeal)},
        {"ad-hoc seal claiming the identifier, huge file swapped in", Seal::adHoc,
         [](const QString &app) { makeHuge(app + resource); }, requirement, describe(PeerRefusal::requirementNotMet)},
        {"another app asked for, huge file swapped in", Seal::developer,
         [](const QString &app) { makeHuge(app + resource); }, anotherApp, describe(PeerRefusal::requirementNotMet)},
        {"executable changed, huge file swapped in", Seal::developer,
         [](const QString &app) {
             QFile executable(app + QStringLiteral("/Contents/MacOS/Sample"));
             // Appending changes the content but keeps the inode, so the file's identity still
             // fits and only its bytes can give it away.
             ASSERT_TRUE(executable.open(QIODevice::Append));
             executable.write("more code");
             executable.close();
             makeHuge(app + resource);
         },
         requirement, describe(PeerRefusal::executableNotSealed)},
        {"huge file added", Seal::developer,
         [](const QString &app) {
             // The files that were sealed stay as they are here; the extra name alone has to lead
             // to bundleChanged.
             test::writeFile(app + QStringLiteral("/Contents/Resources/added.bin"), {});
             makeHuge(app + QStringLiteral("/Contents/Resources/added.bin"));
         },
         requirement, describe(PeerRefusal::bundleChanged)},
        {"huge file swapped in with another mode", Seal::developer,
         [](const QString &app) {
             makeHuge(app + resource);
             // The mode is what decides this case. The same swap without it, in the next test, is
             // not refused for its size but read until the time is up.
             ASSERT_EQ(::chmod(QFile::encodeName(app + resource).constData(), 0755), 0);
         },
         requirement, describe(PeerRefusal::bundleChanged)},
        {"small file changed", Seal::developer,
         [](const QString &app) { test::writeFile(app + resource, "other bytes"); }, requirement,
         describe(PeerRefusal::contentChanged)},
    };
    int index = 0;
    for (const Case &c : cases) {
        // Each case gets a folder of its own, case0 to case9, so no change carries over into the
        // next.
        const QString app = sealedBundle(QStringLiteral("case%1").arg(index++), c.seal);
        if (c.change)
            c.change(app);
        EXPECT_EQ(outcome(check(app, c.requirement, 2s)), c.expected) << c.name;
    }
}

TEST_F(RunningCodeCheckTest, AHugeSealedFileStopsBeingReadWhenTheTimeIsUp)
{
    const QString app = sealedBundle(QStringLiteral("apps"), Seal::developer);
    makeHuge(app + resource);

    QElapsedTimer elapsed;
    elapsed.start();
    // A read that is cut short says nothing about the content, so the answer is timedOut and not
    // the contentChanged that a finished read of a changed file gives.
    EXPECT_EQ(outcome(check(app, requirement, 100ms)), describe(PeerRefusal::timedOut));
    // Reading the whole file would take seconds; a generous bound that proves it stopped.
    EXPECT_LT(elapsed.elapsed(), 3000);
}

// A pipe has no end: a check that opened one as the seal would wait for a writer that never
// comes, past any time limit, holding its turn. Swapped in and out while checks run, it must
// never be waited on.
TEST_F(RunningCodeCheckTest, ASealSwappedForAPipeIsNeverWaitedOn)
{
    const QString app = sealedBundle(QStringLiteral("piped"), Seal::developer);
    const QByteArray seal = QFile::encodeName(app + QStringLiteral("/Contents/_CodeSignature/QuillmossSeal.json"));
    const QByteArray pipe = QFile::encodeName(test::testRoot() + QStringLiteral("/pipe"));
    // The pipe lies under the test root like the bundle because an exchange by rename works only
    // within one file system, and it must exist beforehand because both names have to.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);

    std::atomic<bool> stop = false;
    std::thread swapper([&] {
        // RENAME_EXCHANGE swaps the two names in one step, so the seal's path is never absent: a
        // check finds either the real seal or the pipe there.
        while (!stop)
            (void)::renameat2(AT_FDCWD, seal.constData(), AT_FDCWD, pipe.constData(), RENAME_EXCHANGE);
    });
    // Counts the checks that returned. It is atomic because the main thread reads it while the
    // checker may still be running.
    std::atomic<int> checked = 0;
    std::promise<void> finished;
    std::thread checker([&] {
        // The verdicts are dropped, since they depend on which file was in place at that moment;
        // only that each check returns matters here.
        for (int i = 0; i < 2000; ++i, ++checked)
            (void)check(app, requirement, 2s);
        finished.set_value();
    });
    // Generous: the checks take a few seconds at most; a check waiting on the pipe never ends.
    const bool ended = finished.get_future().wait_for(60s) == std::future_status::ready;
    const int checksEnded = checked;
    // The swapper has to end before the paths are opened below, so that the pipe stays put. It may
    // have stopped at either name, which is why both are tried.
    stop = true;
    swapper.join();
    if (!ended) {
        // A writer lets the waiting check go, so the test can end.
        for (const QByteArray &path : {seal, pipe}) {
            // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of waiting.
            // If the path is the real seal, opening without O_TRUNC leaves its content alone.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }
    // Joined on both outcomes: destroying a thread that is still joinable would end the whole
    // program.
    checker.join();
    EXPECT_TRUE(ended) << "a check waited on the pipe after " << checksEnded << " checks";
}

} // namespace
