#include "platform/XattrQuarantineRemover.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/xattr.h>

using namespace quillmoss;

namespace {

bool mark(const QString &path)
{
    return ::setxattr(QFile::encodeName(path).constData(), XattrQuarantineRemover::attributeName, "0081;", 5, 0) == 0;
}

bool isMarked(const QString &path)
{
    return ::getxattr(QFile::encodeName(path).constData(), XattrQuarantineRemover::attributeName, nullptr, 0) >= 0;
}

} // namespace

TEST(QuarantineRemover, ClearsTheMarkFromTheWholeTreeButNotThroughLinks)
{
    const QString app = test::testRoot() + QStringLiteral("/Notes.app");
    const QString outside = test::testRoot() + QStringLiteral("/outside.txt");
    test::writeFile(app + QStringLiteral("/Contents/MacOS/Notes"), "binary");
    test::writeFile(app + QStringLiteral("/Contents/Info.plist"), "<plist/>");
    test::writeFile(outside, "elsewhere");
    QFile::link(outside, app + QStringLiteral("/Contents/Link"));
    const QStringList marked{app, app + QStringLiteral("/Contents"), app + QStringLiteral("/Contents/MacOS/Notes"),
                             app + QStringLiteral("/Contents/Info.plist"), outside};
    for (const QString &path : marked) {
        if (!mark(path))
            GTEST_SKIP() << "the file system keeps no user attributes";
    }
    // Another attribute is left alone.
    ::setxattr(QFile::encodeName(app + QStringLiteral("/Contents/Info.plist")).constData(), "user.other", "1", 1, 0);

    XattrQuarantineRemover().removeQuarantine(app);
    for (const QString &path : marked.mid(0, 4))
        EXPECT_FALSE(isMarked(path)) << path.toStdString();
    EXPECT_TRUE(isMarked(outside));
    EXPECT_GE(::getxattr(QFile::encodeName(app + QStringLiteral("/Contents/Info.plist")).constData(), "user.other",
                         nullptr, 0),
              0);
    // Nothing there is no error.
    XattrQuarantineRemover().removeQuarantine(test::testRoot() + QStringLiteral("/missing"));
}
