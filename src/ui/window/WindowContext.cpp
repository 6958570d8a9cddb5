#include "ui/window/WindowContext.h"

#include "ui/foundation/KeptByCpp.h"

namespace quillmoss {

WindowContext::WindowContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
    // What the context hands out belongs to the app, never to the engine that reads it.
    keptByCpp({&m_parts.model, &m_parts.queue, &m_parts.tools, &m_parts.move, &m_parts.history, &m_parts.shortcuts,
               &m_parts.notices, m_parts.rollback, m_parts.foundation});
}

} // namespace quillmoss
