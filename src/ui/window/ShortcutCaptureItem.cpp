/*
 * Connects a row presenter's recording state with this item's keyboard focus and passes key
 * presses to the row. A click sets the row recording, the row's signal brings focus here, and keys
 * then go to handleKey() until recording or focus ends.
 */
#include "ui/window/ShortcutCaptureItem.h"

#include "ui/window/ShortcutRowPresenter.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace quillmoss {

ShortcutCaptureItem::ShortcutCaptureItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

QObject *ShortcutCaptureItem::row() const
{
    return m_row.data();
}

void ShortcutCaptureItem::setRow(QObject *row)
{
    // An object of another type casts to null and so clears the row.
    auto *presenter = qobject_cast<ShortcutRowPresenter *>(row);
    if (presenter == m_row)
        return;
    // Without this, the previous row's recording changes would still move the focus.
    if (m_row)
        disconnect(m_row, nullptr, this, nullptr);
    m_row = presenter;
    if (m_row)
        connect(m_row, &ShortcutRowPresenter::recordingChanged, this, &ShortcutCaptureItem::followRecording);
    Q_EMIT rowChanged();
    // The new row may already be recording, and no signal would report that.
    followRecording();
}

bool ShortcutCaptureItem::recording() const
{
    return m_row && m_row->recording();
}

bool ShortcutCaptureItem::event(QEvent *event)
{
    // Accepting the override turns the combination into a plain key press for this item
    // instead of a shortcut of the window or the menu.
    if (event->type() == QEvent::ShortcutOverride && recording()) {
        event->accept();
        return true;
    }
    return QQuickItem::event(event);
}

void ShortcutCaptureItem::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (m_row)
        m_row->setRecording(true);
}

void ShortcutCaptureItem::keyPressEvent(QKeyEvent *event)
{
    if (!recording()) {
        event->ignore();
        return;
    }
    m_row->handleKey(*event);
    event->accept();
}

void ShortcutCaptureItem::focusOutEvent(QFocusEvent *event)
{
    QQuickItem::focusOutEvent(event);
    if (m_row)
        m_row->setRecording(false);
}

void ShortcutCaptureItem::followRecording()
{
    // Comparing both states first ends the loop between focus and recording: losing focus stops
    // recording, whose signal comes back here and finds nothing left to do.
    if (recording() && !hasActiveFocus())
        forceActiveFocus(Qt::MouseFocusReason);
    else if (!recording() && hasActiveFocus())
        setFocus(false);
}

} // namespace quillmoss
