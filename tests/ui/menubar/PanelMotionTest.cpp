#include "FoundationHarness.h"
#include "PanelFixture.h"
#include "support/Eventually.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

void collect(QQuickItem &item, QList<QPointer<QQuickItem>> &into)
{
    into.append(&item);
    for (QQuickItem *child : item.childItems())
        collect(*child, into);
}

// The nearest named item at or above `item`. The places of a rolling count are the count's own:
// their turn is the count rolling.
QString nameOf(const QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty() && item->objectName() != u"rollingPlace")
            return item->objectName();
    }
    return {};
}

// What one item showed over a run of samples: its opacity, y, height and the height it asks for
// each time.
struct Track {
    QPointer<QQuickItem> item;
    std::vector<std::array<double, 4>> values;

    // Passed through a value that was neither where it started nor where it ended: moved, not jumped.
    bool animated() const
    {
        for (int field = 0; field < 4; ++field) {
            const double first = values.front()[field];
            const double last = values.back()[field];
            for (const auto &value : values) {
                if (value[field] != first && value[field] != last)
                    return true;
            }
        }
        return false;
    }
};

// The panel drawn over the fixture's presenter, with or without Reduce Motion.
class PanelMotion : public PanelFixture
{
protected:
    PanelMotion() { harness.runMotionOn(clock); }

    QQuickItem &show(bool reduceMotion)
    {
        harness.desktop.set({.reduceMotion = reduceMotion});
        QQmlComponent component(&harness.engine, QUrl(u"qrc:/qt/qml/Quillmoss/MenuBar/MenuBarPanel.qml"_s));
        view = FoundationHarness::createItem(component, {{u"presenter"_s, QVariant::fromValue<QObject *>(&panel)}});
        EXPECT_TRUE(view);
        view->setHeight(view->implicitHeight());
        harness.render(*view);
        return *view;
    }

    // The names of the items that eased through in-between values after `change`, sampled every
    // 10 ms until everything has long settled.
    QSet<QString> easedBy(const std::function<void()> &change)
    {
        QList<QPointer<QQuickItem>> items;
        collect(*view, items);
        std::vector<Track> tracks;
        for (const QPointer<QQuickItem> &item : items)
            tracks.push_back({item, {}});
        const auto sample = [&] {
            for (Track &track : tracks) {
                if (track.item)
                    track.values.push_back(
                        {track.item->opacity(), track.item->y(), track.item->height(), track.item->implicitHeight()});
            }
        };
        sample();
        change();
        for (int round = 0; round < 60; ++round) {
            harness.passFrames(std::chrono::milliseconds(10));
            sample();
        }
        QSet<QString> names;
        for (const Track &track : tracks) {
            if (track.item && track.values.size() > 2 && track.animated())
                names.insert(nameOf(track.item));
        }
        return names;
    }

    FoundationHarness harness;
    std::unique_ptr<QQuickItem> view;
};

} // namespace

// Each change the panel eases, and where the easing shows; under Reduce Motion nothing in the
// panel moves through in-between values at all.
TEST_F(PanelMotion, ChangesEaseExceptUnderReduceMotion)
{
    const QDateTime inAnHour = clock.now().addSecs(3600);
    const struct {
        const char *what;
        std::function<void()> before;
        std::function<void()> change;
        QStringList eased;
    } cases[] = {
        {"checking starts: the bar fades in, the headline fades, what is below moves",
         [&] { listPending({}); },
         [&] {
             model->setScanProgress({.done = 1, .total = 4});
             model->setPhase(QuillmossModel::Phase::scanning);
         },
         {u"scanProgress"_s, u"plainHeadline"_s, u"links"_s}},
        {"checking ends: the bar fades out and the headline fades back",
         [&] {
             listPending({});
             model->setScanProgress({.done = 3, .total = 4});
             model->setPhase(QuillmossModel::Phase::scanning);
         },
         [&] { model->setPhase(QuillmossModel::Phase::ready); },
         {u"scanProgress"_s, u"plainHeadline"_s, u"links"_s}},
        {"the count rolls",
         [&] {
             listPending({u"a"_s, u"b"_s});
         },
         [&] {
             listPending({u"a"_s, u"b"_s, u"c"_s});
         },
         {u"headline"_s}},
        {"Autopilot off: the pause line goes and the block shrinks",
         [&] { model->setAutonomy(AutonomyLevel::everything); },
         [&] { model->setAutonomy(AutonomyLevel::nothing); },
         {u"pauseRow"_s, u"autopilotSection"_s}},
        {"Autopilot on: the pause line comes",
         [&] { model->setAutonomy(AutonomyLevel::nothing); },
         [&] { model->setAutonomy(AutonomyLevel::everything); },
         {u"pauseRow"_s, u"autopilotSection"_s}},
        {"paused: the menu fades into the paused line",
         [&] { model->setAutonomy(AutonomyLevel::everything); },
         [&] { model->setAutoPausedUntil(inAnHour); },
         {u"pauseMenuButton"_s, u"resumeButton"_s}},
        {"a row's status turns: the new control fades in over the old one fading out",
         [&] {
             listPending({u"a"_s, u"b"_s});
             model->setJobs({job(u"a"_s, LoaderCellState::queued), job(u"b"_s, LoaderCellState::queued)});
         },
         [&] {
             model->setJobs({job(u"a"_s, LoaderCellState::downloading, 10, 100), job(u"b"_s, LoaderCellState::queued)});
         },
         {u"rowStatus"_s, u"oldRowStatus"_s}},
        {"the queue's share counts",
         [&] {
             listPending({u"a"_s, u"b"_s});
             model->setJobs(
                 {job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::downloading, 20, 100)});
         },
         [&] {
             model->setJobs(
                 {job(u"a"_s, LoaderCellState::installed), job(u"b"_s, LoaderCellState::downloading, 60, 100)});
         },
         {u"percent"_s}},
    };
    for (const auto &c : cases) {
        for (const bool reduceMotion : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (reduceMotion ? ", reduced" : ""));
            model->setJobs({});
            model->setPhase(QuillmossModel::Phase::ready);
            model->setAutonomy(AutonomyLevel::everything);
            model->setAutoPausedUntil(std::nullopt);
            listPending({});
            c.before();
            show(reduceMotion);
            const QSet<QString> eased = easedBy(c.change);
            if (reduceMotion) {
                EXPECT_TRUE(eased.isEmpty()) << QStringList(eased.values()).join(u", "_s).toStdString();
            } else {
                for (const QString &name : c.eased)
                    EXPECT_TRUE(eased.contains(name))
                        << name.toStdString()
                        << " did not ease; eased: " << QStringList(eased.values()).join(u", "_s).toStdString();
            }
            EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
            harness.warnings.clear();
            view.reset();
        }
    }
}

// The panel's own height, which the tray's window takes, eases with its column when checking
// starts and ends, from the one height to the other; at once under Reduce Motion.
TEST_F(PanelMotion, ThePanelsHeightEasesWhenCheckingStartsAndEnds)
{
    for (const bool reduceMotion : {false, true}) {
        SCOPED_TRACE(reduceMotion ? "reduced" : "moving");
        model->setPhase(QuillmossModel::Phase::ready);
        listPending({});
        QQuickItem &root = show(reduceMotion);
        const double idle = root.implicitHeight();
        model->setScanProgress({.done = 1, .total = 4});
        model->setPhase(QuillmossModel::Phase::scanning);
        harness.passFrames(std::chrono::milliseconds(200));
        const double checking = [&] {
            harness.passFrames(std::chrono::milliseconds(600));
            return root.implicitHeight();
        }();
        EXPECT_GT(checking, idle + 4);

        model->setPhase(QuillmossModel::Phase::ready);
        // The bar fades for 0.2 s, then the column and the panel take 0.2 s to close its room.
        harness.passFrames(std::chrono::milliseconds(300));
        const double midway = root.implicitHeight();
        if (reduceMotion) {
            EXPECT_EQ(midway, idle);
        } else {
            EXPECT_GT(midway, idle + 1);
            EXPECT_LT(midway, checking - 1);
        }
        harness.passFrames(std::chrono::milliseconds(600));
        EXPECT_EQ(root.implicitHeight(), idle);
        EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
        view.reset();
    }
}

// The Autopilot switch is the desktop's small switch, a capsule with a round knob tinted with the
// good colour while on, named "Autopilot" only for assistive tools; it asks the queue to switch
// and then shows what the model holds, also when the model changes later.
TEST_F(PanelMotion, TheAutopilotSwitchFollowsTheModel)
{
    model->setAutonomy(AutonomyLevel::everything);
    QQuickItem &root = show(true);
    auto *toggle = root.findChild<QQuickItem *>(u"autopilotSwitch"_s);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->property("label").toString(), u"Autopilot"_s);
    EXPECT_EQ(QSizeF(toggle->width(), toggle->height()), QSizeF(32, 18));
    auto *track = toggle->property("track").value<QQuickItem *>();
    auto *knob = toggle->property("knob").value<QQuickItem *>();
    ASSERT_TRUE(track && knob);
    EXPECT_EQ(track->property("radius").toDouble(), track->height() / 2);
    EXPECT_EQ(knob->property("radius").toDouble(), knob->width() / 2);
    const QColor good = harness.foundation.palette().accent();
    EXPECT_EQ(track->property("color").value<QColor>(), good);
    const QPointF centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2));
    QTest::mouseClick(root.window(), Qt::LeftButton, {}, centre.toPoint());
    EXPECT_EQ(queue.calls, QStringList{u"autoUpdates off"_s});
    // The recording queue left the level as it was, so the switch is on again.
    EXPECT_TRUE(toggle->property("isOn").toBool());
    model->setAutonomy(AutonomyLevel::nothing);
    EXPECT_FALSE(toggle->property("isOn").toBool());
    // Drawn under Reduce Motion, so the track takes its colour at once.
    EXPECT_EQ(track->property("color").value<QColor>(), harness.foundation.palette().controlStrong());
    model->setAutonomy(AutonomyLevel::securityOnly);
    EXPECT_TRUE(toggle->property("isOn").toBool());
    EXPECT_TRUE(harness.warnings.isEmpty()) << describe(harness.warnings).toStdString();
}
