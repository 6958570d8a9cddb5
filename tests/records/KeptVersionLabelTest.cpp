#include "records/KeptVersionLabel.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(KeptVersionLabel, TheLastParenthesesThatEndTheLabelHoldTheBuild)
{
    const struct {
        const char *label;
        const char *version;
        std::optional<const char *> build;
    } cases[] = {
        {"2.1 (2100)", "2.1", "2100"},
        {"1.0 (beta) (7)", "1.0 (beta)", "7"},
        {"2.1", "2.1", std::nullopt},
        {"(7)", "(7)", std::nullopt},
        {"3.0 (beta) final", "3.0 (beta) final", std::nullopt},
        {"4.0 ()", "4.0", ""},
        {"", "", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto [version, build] = splitVersionAndBuild(QString::fromUtf8(c.label));
        EXPECT_EQ(version, QString::fromUtf8(c.version)) << c.label;
        EXPECT_EQ(build, c.build ? std::optional(QString::fromUtf8(*c.build)) : std::nullopt) << c.label;
    }
}
