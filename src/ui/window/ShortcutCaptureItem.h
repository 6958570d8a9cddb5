#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class ShortcutRowPresenter;

// The clickable top layer of a shortcut field. A click starts recording and takes keyboard
// focus; while recording it claims every key, shortcut overrides included, so no menu command
// or other shortcut acts on a combination typed into it. Losing focus ends recording unchanged.
class ShortcutCaptureItem : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ShortcutCapture)
    Q_PROPERTY(QObject *row READ row WRITE setRow NOTIFY rowChanged)

public:
    explicit ShortcutCaptureItem(QQuickItem *parent = nullptr);

    QObject *row() const;
    void setRow(QObject *row);

Q_SIGNALS:
    void rowChanged();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool recording() const;
    // Focus follows the row's state, whichever side changed it.
    void followRecording();

    QPointer<ShortcutRowPresenter> m_row;
};

} // namespace quillmoss
