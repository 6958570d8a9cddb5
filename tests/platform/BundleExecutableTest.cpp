#include "platform/BundleExecutable.h"

#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

// What stands at Contents/MacOS/Tool once the bundle is built.
enum class AtTool { file, nothing, link };

} // namespace

TEST(BundleExecutable, OnlyAPlainNameOfAFileInsideTheBundleResolves)
{
    const QString outside = testRoot() + u"/outside-tool"_s;
    ASSERT_TRUE(writeFile(outside, "#!/bin/sh\n"));
    const struct {
        const char *name;
        QString executable;
        AtTool atTool;
        QString linkTarget;
        bool resolves;
    } cases[] = {
        {"a plain name", u"Tool"_s, AtTool::file, {}, true},
        {"a plain name whose file is not there yet", u"Tool"_s, AtTool::nothing, {}, true},
        {"a name with .. that stays inside", u"../Resources/Tool"_s, AtTool::file, {}, false},
        {"a name with .. that leaves", u"../../../outside-tool"_s, AtTool::file, {}, false},
        {"an absolute name", outside, AtTool::file, {}, false},
        {"a link leaving the bundle", u"Tool"_s, AtTool::link, outside, false},
        {"a link to nothing", u"Tool"_s, AtTool::link, testRoot() + u"/missing"_s, false},
        {"a link staying inside", u"Tool"_s, AtTool::link, u"../Resources/Tool"_s, true},
    };
    int index = 0;
    for (const auto &c : cases) {
        const QString bundle = AppBundleBuilder(u"Case%1"_s.arg(index++))
                                   .executable(c.executable)
                                   .resource(u"Tool"_s, "#!/bin/sh\n")
                                   .build(testRoot() + u"/apps"_s);
        const QString tool = bundle + u"/Contents/MacOS/Tool"_s;
        if (c.atTool != AtTool::file)
            QFile::remove(tool);
        if (c.atTool == AtTool::link) {
            ASSERT_TRUE(QFile::link(c.linkTarget, tool)) << c.name;
        }
        EXPECT_EQ(bundleExecutable(bundle), c.resolves ? std::optional(tool) : std::nullopt) << c.name;
    }
}

TEST(BundleExecutable, IsSpelledUnderTheBundlePathAsGiven)
{
    const QString bundle = AppBundleBuilder(u"Example"_s).build(testRoot() + u"/apps"_s);
    const QString link = testRoot() + u"/Linked.app"_s;
    ASSERT_TRUE(QFile::link(bundle, link));

    EXPECT_EQ(bundleExecutable(bundle + u"//"_s), bundle + u"/Contents/MacOS/Example"_s);
    // A bundle reached through a link holds what the link leads to.
    EXPECT_EQ(bundleExecutable(link), link + u"/Contents/MacOS/Example"_s);
    EXPECT_EQ(bundleExecutable(testRoot() + u"/apps/Missing.app"_s), std::nullopt);
}
