#include "app/MainWindowContext.h"

#include "app/AppUpdater.h"
#include "app/SelfUpdatesOnDemand.h"

#include <QJSEngine>

namespace quillmoss {

MainWindowContext::MainWindowContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    for (QObject *object : std::initializer_list<QObject *>{&m_parts.model, &m_parts.queue, &m_parts.tools,
                                                            &m_parts.move, &m_parts.history, &m_parts.shortcuts,
                                                            &m_parts.notices, m_parts.rollback, m_parts.foundation,
                                                            m_parts.onboarding, m_parts.commands, m_parts.activation}) {
        if (object)
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    }
}

QObject *MainWindowContext::updater() const
{
    if (!m_parts.updates)
        return nullptr;
    AppUpdater *updater = &m_parts.updates->updater();
    QJSEngine::setObjectOwnership(updater, QJSEngine::CppOwnership);
    return updater;
}

} // namespace quillmoss
