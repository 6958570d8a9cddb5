#include "installer/AskpassBook.h"
#include "FakePrompt.h"
#include "installer/AskpassClient.h"
#include "installer/AskpassSession.h"
#include "support/Await.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

TEST(AskpassBook, VerdictReadsSudoOutputWithTheBook)
{
    using Verdict = AskpassBook::Verdict;
    const struct {
        int wrongTries;
        bool cancelled;
        QString output;
        std::optional<Verdict> verdict;
    } cases[] = {
        {0, true, u"Sorry, user x may not run sudo on mac."_s, Verdict::cancelled},
        {5, false, u"Sorry, user x MAY NOT RUN SUDO on mac."_s, Verdict::notAdministrator},
        {0, false, u"x is not in the sudoers file."_s, Verdict::notAdministrator},
        {0, false, u"x is not allowed to run sudo"_s, Verdict::notAdministrator},
        {3, false, u"Password:"_s, Verdict::refused},
        {0, false, u"sudo: 3 incorrect password attempts"_s, Verdict::refused},
        {2, false, u"sudo: a password is required"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        AskpassBook book;
        book.wrongTries = c.wrongTries;
        book.cancelled = c.cancelled;
        EXPECT_EQ(book.verdict(c.output), c.verdict) << c.output.toStdString();
    }
}

TEST(AskpassSession, ARefusalOrACancelledPromptEndsTheAsking)
{
    FakePrompt prompt;
    AskpassSession refused(prompt.closure());
    const SecretPointer first = settle(refused.password(10, u"Example"_s));
    ASSERT_TRUE(first);
    refused.markRefused();
    EXPECT_TRUE(first->isWiped());
    EXPECT_EQ(refused.book().wrongTries, 3);
    EXPECT_FALSE(settle(refused.password(11, u"Example"_s)));

    // An empty password counts as a cancel, as a cancelled prompt does.
    prompt.answers = {QByteArray()};
    AskpassSession cancelled(prompt.closure());
    EXPECT_FALSE(settle(cancelled.password(10, u"Example"_s)));
    EXPECT_TRUE(cancelled.book().cancelled);
    EXPECT_FALSE(settle(cancelled.password(11, u"Example"_s)));
    EXPECT_EQ(prompt.calls.size(), 2);
}

TEST(Secret, WipingClearsTheBytesOnceAndForAll)
{
    Secret secret(std::span<const char>("hunter2", 7));
    std::string seen;
    EXPECT_TRUE(secret.withBytes([&](std::span<const char> bytes) { seen.assign(bytes.begin(), bytes.end()); }));
    EXPECT_EQ(seen, "hunter2");
    secret.wipe();
    secret.wipe();
    EXPECT_TRUE(secret.isWiped());
    EXPECT_EQ(secret.size(), 0u);
    EXPECT_FALSE(secret.withBytes([](std::span<const char>) { ADD_FAILURE() << "read after wipe"; }));

    const Secret empty(std::span<const char>{});
    EXPECT_FALSE(empty.isWiped());
    EXPECT_EQ(empty.size(), 0u);
}

TEST(AskpassClient, SocketArgumentIsTheOneAfterTheFirstOption)
{
    std::string program = "/Applications/Quillmoss.app/Contents/MacOS/Quillmoss";
    std::string option = "--quillmoss-askpass";
    std::string first = "/tmp/a/s";
    std::string second = "/tmp/b/s";
    std::string other = "--verbose";
    const struct {
        std::vector<char *> arguments;
        std::optional<std::string> socket;
    } cases[] = {
        {{program.data(), option.data(), first.data()}, first},
        {{program.data(), other.data(), option.data(), first.data(), option.data(), second.data()}, first},
        {{option.data(), first.data()}, first},
        {{program.data(), option.data()}, std::nullopt},
        {{program.data(), other.data()}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(askpassSocketArgument(c.arguments), c.socket);
}

} // namespace
