#include "platform/LoginItem.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

TEST(LoginItemLaunch, OnlyTheExactArgumentAfterTheProgramCounts)
{
    struct Case {
        QStringList arguments;
        bool loginItem;
    };
    const Case cases[] = {
        {{}, false},
        {{QStringLiteral("/usr/bin/quillmoss")}, false},
        {{QStringLiteral("/usr/bin/quillmoss"), QStringLiteral("--login-item")}, true},
        {{QStringLiteral("quillmoss"), QStringLiteral("--extra-ca"), QStringLiteral("ca.pem"),
          QStringLiteral("--login-item")},
         true},
        // The program's own path is not an argument, however it is named.
        {{QStringLiteral("--login-item")}, false},
        {{QStringLiteral("quillmoss"), QStringLiteral("--login-item=1")}, false},
        {{QStringLiteral("quillmoss"), QStringLiteral("-login-item")}, false},
        {{QStringLiteral("quillmoss"), QStringLiteral("--Login-Item")}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isLoginItemLaunch(c.arguments), c.loginItem) << c.arguments.join(u' ').toStdString();
}

} // namespace
} // namespace quillmoss::test
