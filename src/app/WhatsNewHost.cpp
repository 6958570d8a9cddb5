/*
 * Turns a change of `shown` to true into one presented sheet, and the sheet's closing into
 * `dismissed`. Closing leaves `shown` as it is: the owner must set it false before another true
 * can present again.
 */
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
    if (!m_over || !m_model || !m_defaults || !m_shell || !m_over->window())
        return;
    QQmlEngine *engine = qmlEngine(m_over);
    if (!engine)
        return;
    // The sheet's window does not belong to this object and may close after it is gone; the
    // guarded pointer then makes the callback do nothing.
    QPointer<WhatsNewHost> self(this);
    presentWhatsNew(*engine,
                    {.model = *m_model,
                     .defaults = *m_defaults,
                     .urls = m_urls,
                     .websiteRoot = m_websiteRoot,
                     .screenHeight = [shell = m_shell] { return shell->screenHeight(); }},
                    *m_over->window(), [self] {
                        if (self)
                            emit self->dismissed();
                    });
}

} // namespace quillmoss
