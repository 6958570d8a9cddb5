#include "app/WhatsNewHost.h"

#include "app/WhatsNewPresenter.h"
#include "app/WhatsNewSheet.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>

namespace quillmoss {

WhatsNewHost::WhatsNewHost(QObject *parent)
    : QObject(parent)
{}

void WhatsNewHost::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (m_shown)
        present();
}

void WhatsNewHost::present()
{
    if (!m_over || !m_context || !m_over->window())
        return;
    QQmlEngine *engine = qmlEngine(m_over);
    if (!engine)
        return;
    QPointer<WhatsNewHost> self(this);
    presentWhatsNew(*engine,
                    {.model = *m_context->model(),
                     .defaults = *m_context->defaults(),
                     .urls = m_context->urls(),
                     .websiteRoot = m_context->websiteRoot(),
                     .screenHeight = [shell = m_context->shell()] { return shell->screenHeight(); }},
                    *m_over->window(), [self] {
                        if (self)
                            emit self->dismissed();
                    });
}

} // namespace quillmoss
