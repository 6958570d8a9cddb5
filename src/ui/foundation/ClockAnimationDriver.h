#pragma once

#include <QAnimationDriver>
#include <QVariantAnimation>

#include <chrono>

namespace quillmoss {

class Clock;

// Drives every animation of the process, QML timers and pauses among them, from a Clock instead
// of the display's frames: time moves for them only at advance(), by as far as the clock moved
// since the last one. Qt lets pauses alone run on a timer of its own, on real time; an endless
// animation kept running beside them holds every pause on this driver too.
class ClockAnimationDriver final : public QAnimationDriver
{
    Q_OBJECT
public:
    // Installed at once, until destroyed; `clock` is read only in advance().
    explicit ClockAnimationDriver(const Clock &clock, QObject *parent = nullptr);
    ~ClockAnimationDriver() override;

    void advance() override;
    qint64 elapsed() const override;

protected:
    void start() override;

private:
    qint64 clockMilliseconds() const;

    const Clock &m_clock;
    qint64 m_now = 0;
    qint64 m_startedAt = 0;
    QVariantAnimation m_keepRunning;
};

} // namespace quillmoss
