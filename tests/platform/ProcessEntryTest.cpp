#include "platform/ProcessEntry.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

TEST(ProcessEntry, ReadsAChildWhoseNameLooksLikeFields)
{
    // A script's process is named after its file, which anyone can choose.
    const QString script = testRoot() + u"/x) S 1 (y"_s;
    writeFile(script, "#!/bin/sh\nsleep 30\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
    QProcess child;
    child.start(script, {});
    ASSERT_TRUE(child.waitForStarted());

    const std::optional<ProcessEntry> entry = ProcessEntry::open(pid_t(child.processId()));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->parent(), ::getpid());
    const std::optional<char> state = entry->state();
    EXPECT_TRUE(state == 'S' || state == 'R') << state.value_or('-');
    EXPECT_EQ(entry->executablePath(), QFile::encodeName(QFileInfo(u"/bin/sh"_s).canonicalFilePath()));
    // A script is started as its interpreter with the script after it.
    EXPECT_EQ(entry->firstArgument(), "/bin/sh");

    // Once the process is gone its entry answers nothing, whoever takes its number.
    child.kill();
    child.waitForFinished();
    EXPECT_FALSE(entry->parent());
    EXPECT_FALSE(entry->state());
    EXPECT_FALSE(entry->executablePath());
    EXPECT_FALSE(entry->firstArgument());
    EXPECT_FALSE(ProcessEntry::open(0));
}

} // namespace
