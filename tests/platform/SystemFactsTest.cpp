#include "platform/SystemFacts.h"

#include "support/Printers.h"

#include <QFile>

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <optional>

using namespace quillmoss;

namespace {

QString unameMachine()
{
    utsname name{};
    return ::uname(&name) == 0 ? QString::fromLatin1(name.machine) : QString();
}

} // namespace

TEST(SystemFacts, MacOSVersionIsConfiguredByEnvironment)
{
    struct Case {
        std::optional<QString> variable;
        QString text;
        MacOSVersion numbers;
    } cases[] = {
        {std::nullopt, "15.0", {15, 0, 0}},
        {"", "15.0", {15, 0, 0}},
        {"14.4.1", "14.4.1", {14, 4, 1}},
        {"13", "13", {13, 0, 0}},
        {"10.15", "10.15", {10, 15, 0}},
        {"26.0.0", "26.0.0", {26, 0, 0}},
        // Not versions: the default stays.
        {"15.x", "15.0", {15, 0, 0}},
        {"1.2.3.4", "15.0", {15, 0, 0}},
        {"14.", "15.0", {15, 0, 0}},
        {"+14", "15.0", {15, 0, 0}},
        {" 14", "15.0", {15, 0, 0}},
        {"14.-1", "15.0", {15, 0, 0}},
        {"99999999999", "15.0", {15, 0, 0}},
    };
    for (const auto &c : cases) {
        test::ScopedEnv version("QUILLMOSS_MACOS_VERSION", c.variable);
        const SystemFacts facts = SystemFacts::fromEnvironment();
        const std::string label = c.variable.value_or("(unset)").toStdString();
        EXPECT_EQ(facts.macOSVersionText(), c.text) << label;
        EXPECT_EQ(facts.macOSVersion(), c.numbers) << label;
    }
}

TEST(SystemFacts, MacOSVersionIsSettableInCode)
{
    SystemFacts facts;
    EXPECT_TRUE(facts.setMacOSVersion("12.7.4"));
    EXPECT_EQ(facts.macOSVersion(), (MacOSVersion{12, 7, 4}));
    EXPECT_FALSE(facts.setMacOSVersion("twelve"));
    EXPECT_EQ(facts.macOSVersionText(), "12.7.4");
    EXPECT_EQ(facts.macOSVersion(), (MacOSVersion{12, 7, 4}));
    EXPECT_LT((MacOSVersion{12, 7, 4}), (MacOSVersion{13, 0, 0}));
    EXPECT_LT((MacOSVersion{13, 0, 0}), (MacOSVersion{13, 0, 1}));
}

TEST(SystemFacts, AppleSiliconFollowsTheMachine)
{
    struct Case {
        std::optional<QString> variable;
        QString machine;
        bool appleSilicon;
    } cases[] = {
        {std::nullopt, unameMachine(), unameMachine() == "aarch64" || unameMachine() == "arm64"},
        {"aarch64", "aarch64", true},
        {"arm64", "arm64", true},
        {"x86_64", "x86_64", false},
        {"arm64e-ish", "arm64e-ish", false},
        {"ARM64", "ARM64", false},
    };
    for (const auto &c : cases) {
        test::ScopedEnv machine("QUILLMOSS_MACHINE", c.variable);
        const SystemFacts facts = SystemFacts::fromEnvironment();
        const std::string label = c.variable.value_or("(unset)").toStdString();
        EXPECT_EQ(facts.machine(), c.machine) << label;
        EXPECT_EQ(facts.isAppleSilicon(), c.appleSilicon) << label;
    }

    SystemFacts facts;
    facts.setMachine("arm64");
    EXPECT_TRUE(facts.isAppleSilicon());
    facts.setMachine("x86_64");
    EXPECT_FALSE(facts.isAppleSilicon());
}

TEST(SystemFacts, PhysicalMemoryIsWholePages)
{
    const SystemFacts facts;
    const auto memory = facts.physicalMemory();
    EXPECT_GT(memory, 64u * 1024 * 1024);
    EXPECT_EQ(memory % static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)), 0u);
}
