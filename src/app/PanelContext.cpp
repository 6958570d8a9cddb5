#include "app/PanelContext.h"

#include "ui/foundation/KeptByCpp.h"

namespace quillmoss {

PanelContext::PanelContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    keptByCpp({&m_parts.model, &m_parts.history, &m_parts.tools, &m_parts.shortcuts});
}

} // namespace quillmoss
