#include "support/ModelFixture.h"

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

class CompletionNotice : public ModelFixture
{
protected:
    void pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        drainEvents();
    }
    QuillmossModel::AsyncAction undo()
    {
        return []() -> QCoro::Task<void> { co_return; };
    }
};

TEST_F(CompletionNotice, StaysTwelveSecondsWithAnUndoAndFiveWithout)
{
    const auto model = makeModel();
    model->showCompletionNotice(QStringLiteral("Ignored A."), {}, undo());
    pass(11900ms);
    EXPECT_TRUE(model->completionNotice());
    pass(100ms);
    EXPECT_FALSE(model->completionNotice());
    EXPECT_FALSE(model->completionUndo());

    model->showCompletionNotice(QStringLiteral("Done."), {QUrl::fromLocalFile(QStringLiteral("/A.app"))});
    pass(4900ms);
    EXPECT_EQ(model->completionIcons().size(), 1);
    pass(100ms);
    EXPECT_FALSE(model->completionNotice());
    EXPECT_TRUE(model->completionIcons().isEmpty());
}

TEST_F(CompletionNotice, HoverHoldsItAndLeavingEndsItTwoAndAHalfSecondsLater)
{
    const auto model = makeModel();
    model->showCompletionNotice(QStringLiteral("Ignored A."), {}, undo());
    pass(3s);
    model->setNoticeHovered(true);
    pass(60s);
    EXPECT_TRUE(model->completionNotice());

    model->setNoticeHovered(false);
    pass(2400ms);
    EXPECT_TRUE(model->completionNotice());
    model->setNoticeHovered(false); // the same report again changes nothing
    pass(100ms);
    EXPECT_FALSE(model->completionNotice());

    // Without a notice, hover reports are ignored.
    model->setNoticeHovered(true);
    EXPECT_FALSE(model->completionNoticeHovered());
}

TEST_F(CompletionNotice, ASecondNoticeIsNotEndedByTheFirstOnesTimer)
{
    const auto model = makeModel();
    model->showCompletionNotice(QStringLiteral("First"), {});
    pass(4s);
    model->showCompletionNotice(QStringLiteral("Second"), {}, undo());
    pass(2s);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Second"));
    pass(9900ms);
    EXPECT_EQ(model->completionNotice(), QStringLiteral("Second"));
    pass(100ms);
    EXPECT_FALSE(model->completionNotice());
}

TEST_F(CompletionNotice, DismissingClearsEverythingAndStopsTheTimer)
{
    const auto model = makeModel();
    model->showCompletionNotice(QStringLiteral("A"), {}, undo());
    model->setNoticeHovered(true);
    model->dismissCompletionNotice();
    EXPECT_FALSE(model->completionNotice());
    EXPECT_FALSE(model->completionNoticeHovered());
    drainEvents();
    EXPECT_EQ(clock.sleepers(), 0);
}

} // namespace
} // namespace quillmoss::test
