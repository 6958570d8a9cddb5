/*
 * Tracks which item holds a shared selection highlight and works out where the next one starts its
 * slide. The spring settings are only stored and announced here; `claim` uses just the animated
 * flag.
 */
#include "ui/foundation/SlidingHighlightGroup.h"

namespace quillmoss {

void SlidingHighlightGroup::setAnimated(bool animated)
{
    if (animated == m_animated)
        return;
    m_animated = animated;
    Q_EMIT animatedChanged();
}

void SlidingHighlightGroup::setResponse(double response)
{
    if (response == m_response)
        return;
    m_response = response;
    Q_EMIT responseChanged();
}

void SlidingHighlightGroup::setDamping(double damping)
{
    if (damping == m_damping)
        return;
    m_damping = damping;
    Q_EMIT dampingChanged();
}

QRectF SlidingHighlightGroup::claim(QQuickItem *highlight, QQuickItem *frame)
{
    if (!highlight || !frame)
        return {};
    QRectF start = frame->boundingRect();
    const QPointer<QQuickItem> last = m_holder;
    // Goes through scene coordinates, which both items share only within one window. This must run
    // before `m_holder` is replaced. A destroyed holder reads as null and leaves the start at the
    // frame.
    if (m_animated && last && last != highlight && last->window() && last->window() == frame->window())
        start = frame->mapRectFromScene(last->mapRectToScene(last->boundingRect()));
    if (last != highlight) {
        m_holder = highlight;
        Q_EMIT holderChanged();
    }
    return start;
}

} // namespace quillmoss
