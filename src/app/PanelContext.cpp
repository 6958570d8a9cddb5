#include "app/PanelContext.h"

#include <QJSEngine>

namespace quillmoss {

PanelContext::PanelContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    for (QObject *object :
         std::initializer_list<QObject *>{&m_parts.model, &m_parts.history, &m_parts.tools, &m_parts.shortcuts})
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
}

} // namespace quillmoss
