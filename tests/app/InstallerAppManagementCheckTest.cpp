#include "app/InstallerAppManagementCheck.h"

#include "support/AppBundleBuilder.h"
#include "support/ImmutableItem.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;
using Verdict = AppManagementCheck::Verdict;

TEST(InstallerAppManagementCheck, APermissionRefusalGoesToTheHelperAnythingElseStandsAGuardedAppIsBlocked)
{
    const QString app = AppBundleBuilder(u"Example"_s).build(systemRoot() + u"/Applications"_s);
    const auto below = [&app](int code) {
        return SystemError::wrapping(u"replacing the app"_s, app, SystemError::posix(code, app));
    };
    const struct {
        const char *name;
        SystemError error;
        Verdict verdict;
    } cases[] = {
        {"permission denied", SystemError::posix(EACCES, app), Verdict::helperMayRetry},
        {"not permitted, beneath another error", below(EPERM), Verdict::helperMayRetry},
        {"no space", SystemError::posix(ENOSPC, app), Verdict::refusalStands},
        {"our own file layer", SystemError{}, Verdict::refusalStands},
    };
    const InstallerAppManagementCheck check;
    for (const auto &c : cases)
        EXPECT_EQ(check.check(c.error, app), c.verdict) << c.name;

    const ImmutableItem guard(app);
    if (!guard.applied())
        GTEST_SKIP() << "this file system or user cannot mark a folder immutable";
    EXPECT_EQ(check.check(SystemError::posix(ENOSPC, app), app), Verdict::blocked);
}
