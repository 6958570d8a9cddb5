#include "app/SettingsContext.h"

#include "app/SelfUpdatesOnDemand.h"
#include "ui/foundation/KeptByCpp.h"

namespace quillmoss {

SettingsContext::SettingsContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    keptByCpp({&m_parts.model, &m_parts.defaults, &m_parts.shortcuts, &m_parts.tools, &m_parts.move, &m_parts.history,
               m_parts.rollback, m_parts.activation, m_parts.foundation});
}

SelfUpdateControls *SettingsContext::selfUpdate() const
{
    if (!m_parts.updates)
        return nullptr;
    return keptByCpp(m_parts.updates->controls());
}

} // namespace quillmoss
