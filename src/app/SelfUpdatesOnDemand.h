#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace quillmoss {

class AppUpdater;
class AppUpdaterControls;
class SelfUpdateControls;
class SelfUpdates;

// The program's own updater, made the first time anything asks for it, so a launch that never
// shows a window never makes one. Main thread.
class SelfUpdatesOnDemand final : public QObject
{
    Q_OBJECT
public:
    using Make = std::function<std::unique_ptr<SelfUpdates>()>;

    explicit SelfUpdatesOnDemand(Make make, QObject *parent = nullptr);
    ~SelfUpdatesOnDemand() override;

    // Made on the first call.
    SelfUpdates &get();
    AppUpdater &updater();
    // The Settings window's controls of the updater, made with their first read; none when the
    // program has no feed to check.
    SelfUpdateControls *controls();
    // None until made.
    SelfUpdates *made() const { return m_made.get(); }
    // Lets go of what was made, before what it stands on.
    void release();

signals:
    // Once, right after the updater is made.
    void madeNow();

private:
    Make m_make;
    std::unique_ptr<SelfUpdates> m_made;
    std::unique_ptr<AppUpdaterControls> m_controls;
    bool m_controlsAsked = false;
};

} // namespace quillmoss
