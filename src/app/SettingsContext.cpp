#include "app/SettingsContext.h"

#include "app/SelfUpdatesOnDemand.h"

#include <QJSEngine>

namespace quillmoss {

SettingsContext::SettingsContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    for (QObject *object : std::initializer_list<QObject *>{&m_parts.model, &m_parts.defaults, &m_parts.shortcuts,
                                                            &m_parts.tools, &m_parts.move, &m_parts.history,
                                                            m_parts.rollback, m_parts.activation, m_parts.foundation}) {
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
}

SelfUpdateControls *SettingsContext::selfUpdate() const
{
    if (!m_parts.updates)
        return nullptr;
    SelfUpdateControls *controls = m_parts.updates->controls();
    if (controls)
        QJSEngine::setObjectOwnership(controls, QJSEngine::CppOwnership);
    return controls;
}

} // namespace quillmoss
