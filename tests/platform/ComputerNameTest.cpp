#include "platform/ComputerName.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillmoss::test {
namespace {

TEST(ComputerName, ReadsThePrettyNameAsTheShellWould)
{
    struct Case {
        const char *file;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {"PRETTY_HOSTNAME=Studio\n", QStringLiteral("Studio")},
        {"PRETTY_HOSTNAME=\"Anna’s MacBook\"\nCHASSIS=laptop\n", QStringLiteral("Anna’s MacBook")},
        {"PRETTY_HOSTNAME='Old \"Mac\"'\n", QStringLiteral("Old \"Mac\"")},
        {"PRETTY_HOSTNAME=\"say \\\"hi\\\" \\\\ there\"", QStringLiteral("say \"hi\" \\ there")},
        {"# PRETTY_HOSTNAME=Comment\nICON_NAME=computer\n", std::nullopt},
        {"PRETTY_HOSTNAME=\"   \"\n", std::nullopt},
        {"PRETTY_HOSTNAME=First\nPRETTY_HOSTNAME=Second\n", QStringLiteral("Second")},
        {"  PRETTY_HOSTNAME=\"Spaced\"  \n", QStringLiteral("Spaced")},
        {"PRETTY_HOSTNAME=\"unclosed\n", QStringLiteral("unclosed")},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(prettyHostName(QByteArray(c.file)), c.name);
    }
}

TEST(ComputerName, FallsBackToTheHostName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString host = QSysInfo::machineHostName().trimmed();
    const QString fallback = host.isEmpty() ? QStringLiteral("Mac") : host;
    EXPECT_EQ(computerName(root.path()), fallback);

    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("etc")));
    writeFile(root.path() + QStringLiteral("/etc/machine-info"), "ICON_NAME=computer-laptop\n");
    EXPECT_EQ(computerName(root.path()), fallback);

    writeFile(root.path() + QStringLiteral("/etc/machine-info"), "PRETTY_HOSTNAME=\"Studio\"\n");
    EXPECT_EQ(computerName(root.path()), QStringLiteral("Studio"));
}

} // namespace
} // namespace quillmoss::test
