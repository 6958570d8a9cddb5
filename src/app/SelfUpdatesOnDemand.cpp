/*
 * Makes the updater through the given factory on first use and keeps it until release(), after
 * which the next request would make a new one.
 */
#include "app/SelfUpdatesOnDemand.h"

#include "app/AppUpdaterControls.h"
#include "app/SelfUpdates.h"

namespace quillmoss {

SelfUpdatesOnDemand::SelfUpdatesOnDemand(Make make, QObject *parent)
    : QObject(parent)
    , m_make(std::move(make))
{}

SelfUpdatesOnDemand::~SelfUpdatesOnDemand()
{
    release();
}

SelfUpdates &SelfUpdatesOnDemand::get()
{
    if (!m_made) {
        m_made = m_make();
        // m_made is already set here, so a slot may call get() without making a second one.
        emit madeNow();
    }
    return *m_made;
}

AppUpdater &SelfUpdatesOnDemand::updater()
{
    return get().updater();
}

SelfUpdateControls *SelfUpdatesOnDemand::controls()
{
    // The flag also remembers the answer "no feed", where m_controls stays null, so later reads do
    // not ask again.
    if (!m_controlsAsked) {
        m_controlsAsked = true;
        if (updater().hasFeed())
            m_controls = std::make_unique<AppUpdaterControls>(updater());
    }
    return m_controls.get();
}

void SelfUpdatesOnDemand::release()
{
    // The controls were built over the updater inside m_made, so they must go first.
    m_controls.reset();
    m_made.reset();
    m_controlsAsked = false;
}

} // namespace quillmoss
