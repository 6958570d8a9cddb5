#include "ui/window/HighlightSequencer.h"

#include "support/ModelFixture.h"

#include <QSignalSpy>

#include <memory>

namespace quillmoss::test {
namespace {

using namespace std::chrono_literals;

class HighlightSequence : public ModelFixture
{
protected:
    // Moves the clock in steps of 10 ms, so each value is read when its step is due.
    void advance(std::chrono::milliseconds total)
    {
        for (auto passed = 0ms; passed < total; passed += 10ms) {
            clock.advance(10ms);
            drainEvents();
        }
    }

    struct Scroll {
        QString id;
        bool animated;
    };
    std::vector<Scroll> scrolls() const
    {
        std::vector<Scroll> seen;
        for (const QList<QVariant> &args : *spy)
            seen.push_back({args[0].toString(), args[1].toBool()});
        return seen;
    }

    bool reduceMotion = false;
    std::unique_ptr<QuillmossModel> model = makeModel();
    std::unique_ptr<HighlightSequencer> sequencer =
        std::make_unique<HighlightSequencer>(*model, clock, [this] { return reduceMotion; });
    std::unique_ptr<QSignalSpy> spy =
        std::make_unique<QSignalSpy>(sequencer.get(), &HighlightSequencer::scrollRequested);
};

TEST_F(HighlightSequence, LaterHighlightOwnsTheClearing)
{
    model->setHighlightedUpdateID(QStringLiteral("first"));
    advance(1000ms);
    model->setHighlightedUpdateID(QStringLiteral("second"));
    advance(1280ms);
    EXPECT_EQ(model->highlightedUpdateID(), QStringLiteral("second")) << "the first sequence leaves it alone";
    advance(990ms);
    EXPECT_EQ(model->highlightedUpdateID(), QStringLiteral("second"));
    advance(10ms);
    EXPECT_EQ(model->highlightedUpdateID(), std::nullopt) << "cleared 2.28 s after its own request";
    ASSERT_EQ(scrolls().size(), 2u);
    EXPECT_EQ(scrolls()[0].id, QStringLiteral("first"));
    EXPECT_TRUE(scrolls()[0].animated);
    EXPECT_EQ(scrolls()[1].id, QStringLiteral("second"));
}

TEST_F(HighlightSequence, RevealJumpsThenAnimatesAndClearsBoth)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        reduceMotion = reduce;
        spy->clear();
        model->setRevealedIDs({QStringLiteral("a"), QStringLiteral("b")});
        model->setRevealScrollID(QStringLiteral("a:behind:a"));
        advance(2760ms);
        EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:behind:a"));
        EXPECT_FALSE(model->revealedIDs().isEmpty());
        advance(10ms);
        EXPECT_EQ(model->revealScrollID(), std::nullopt);
        EXPECT_TRUE(model->revealedIDs().isEmpty());
        ASSERT_EQ(scrolls().size(), 2u);
        EXPECT_FALSE(scrolls()[0].animated) << "the first scroll jumps";
        EXPECT_EQ(scrolls()[1].animated, !reduce) << "the second animates unless motion is reduced";
    }
}

TEST_F(HighlightSequence, ReducedMotionHighlightJumps)
{
    reduceMotion = true;
    model->setHighlightedUpdateID(QStringLiteral("a"));
    advance(80ms);
    ASSERT_EQ(scrolls().size(), 1u);
    EXPECT_FALSE(scrolls()[0].animated);
}

TEST_F(HighlightSequence, ReplacedRevealLeavesTheNewerValues)
{
    model->setRevealScrollID(QStringLiteral("a:behind:a"));
    advance(1000ms);
    model->setRevealedIDs({QStringLiteral("b")});
    model->setRevealScrollID(QStringLiteral("a:behind:b"));
    advance(1770ms);
    EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:behind:b"));
    EXPECT_EQ(model->revealedIDs(), IdSet{QStringLiteral("b")});
    advance(1000ms);
    EXPECT_EQ(model->revealScrollID(), std::nullopt);
}

TEST_F(HighlightSequence, GoneSequencerEndsItsSequencesWithoutTouchingTheModel)
{
    model->setHighlightedUpdateID(QStringLiteral("a"));
    model->setRevealScrollID(QStringLiteral("a:behind:a"));
    advance(300ms);
    spy.reset();
    sequencer.reset();
    advance(3000ms);
    EXPECT_EQ(clock.waiting(), 0);
    EXPECT_EQ(model->highlightedUpdateID(), QStringLiteral("a"));
    EXPECT_EQ(model->revealScrollID(), QStringLiteral("a:behind:a"));
}

} // namespace
} // namespace quillmoss::test
