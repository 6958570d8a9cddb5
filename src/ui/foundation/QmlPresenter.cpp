/*
 * Starts a presenter once, either directly or after the one it is built over reports ready.
 */
#include "ui/foundation/QmlPresenter.h"

namespace quillmoss {

void QmlPresenter::componentComplete()
{
    if (m_ready || m_waiting)
        return;
    if (QmlPresenter *first = builtOver(); first && !first->isReady()) {
        m_waiting = true;
        connect(
            first, &QmlPresenter::readyChanged, this,
            [this] {
                // Cleared first, or the repeated call would return at the opening check and never
                // start.
                m_waiting = false;
                componentComplete();
            },
            Qt::SingleShotConnection);
        return;
    }
    // Precedes the flag and the signal, so whoever sees `ready` finds start() already done.
    start();
    m_ready = true;
    emit readyChanged();
}

void QmlPresenter::startNow()
{
    start();
    m_ready = true;
}

} // namespace quillmoss
