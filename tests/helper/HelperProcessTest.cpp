/*
 * Runs small shell scripts through runProcess and checks the exit status, the merged output, the
 * environment and the error when a tool cannot start. The last test covers removeItemQuietly,
 * which has to clear a whole tree and accept a path that is already gone.
 */
#include "helper/HelperProcess.h"
#include "support/Await.h"
#include "support/ScopedEnv.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Waits for the asynchronous runProcess to finish, so the tests can read its result directly.
Result<HelperProcessResult, HelperError> run(const QString &script, QHash<QString, QString> environment = {})
{
    return test::settle(runProcess(u"/bin/sh"_s, {u"-c"_s, script}, std::move(environment)));
}

} // namespace

TEST(RunProcess, BothStreamsInOneOutputInTheirOrder)
{
    const auto ran = run(u"echo one; echo two >&2; echo three; exit 4"_s);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->status, 4);
    EXPECT_FALSE(ran->signalled);
    EXPECT_EQ(ran->output, u"one\ntwo\nthree\n"_s);

    // The shell's printf turns the octal escapes into the bytes FF and FE, which never occur in
    // UTF-8.
    const auto binary = run(u"printf '\\377\\376x'"_s);
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->output, QString()) << "output that is not UTF-8 answers as empty";

    const auto killed = run(u"kill -9 $$"_s);
    ASSERT_TRUE(killed);
    EXPECT_TRUE(killed->signalled);
    // The status is the bare signal number 9, not the 137 a shell would report, so signalled is
    // needed to tell it from an exit code.
    EXPECT_EQ(killed->status, 9);
}

TEST(RunProcess, ExtraEnvironmentJoinsTheHelpersOwn)
{
    const test::ScopedEnv inherited("QM_INHERITED", u"kept"_s);
    const test::ScopedEnv replaced("QM_REPLACED", u"old"_s);
    const auto ran = run(u"printf '%s %s %s' \"$QM_INHERITED\" \"$QM_REPLACED\" \"$QM_ADDED\""_s,
                         {{u"QM_REPLACED"_s, u"new"_s}, {u"QM_ADDED"_s, u"added"_s}});
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->output, u"kept new added"_s);
}

TEST(RunProcess, ToolThatCannotStartIsASystemError)
{
    const auto ran = test::settle(runProcess(test::testRoot() + u"/no-such-tool"_s, {}));
    ASSERT_FALSE(ran);
    // On Linux 2 is ENOENT, the error for a file that does not exist.
    EXPECT_EQ(ran.error().code, 2);
    EXPECT_FALSE(ran.error().message.isEmpty());
}

TEST(RemoveItemQuietly, RemovesTreesAndIgnoresWhatIsNotThere)
{
    const QString folder = test::testRoot() + u"/staging"_s;
    ASSERT_TRUE(test::writeFile(folder + u"/a/b/c.pkg"_s, "x"));
    // Without write permission on this folder, an ordinary user cannot remove b from it, so the
    // removal has to deal with the permissions first.
    ASSERT_TRUE(QFile::setPermissions(folder + u"/a"_s, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    removeItemQuietly(folder);
    EXPECT_FALSE(QFileInfo::exists(folder));
    removeItemQuietly(folder);
}
