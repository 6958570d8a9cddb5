#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The items whose selection highlight slides from one to the next share one group. The item
// that carries the highlight now holds it; when another item takes it over while the host
// animates, its highlight starts from where the last one is and travels to its own frame.
class SlidingHighlightGroup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Whether the host animates the change now, as it animates a move of its selection.
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    // The host's spring: its response in seconds and its damping fraction (see Spring).
    Q_PROPERTY(double response READ response WRITE setResponse NOTIFY responseChanged)
    Q_PROPERTY(double damping READ damping WRITE setDamping NOTIFY dampingChanged)
    Q_PROPERTY(QQuickItem *holder READ holder NOTIFY holderChanged)
public:
    using QObject::QObject;

    bool animated() const { return m_animated; }
    void setAnimated(bool animated);
    double response() const { return m_response; }
    void setResponse(double response);
    double damping() const { return m_damping; }
    void setDamping(double damping);
    QQuickItem *holder() const { return m_holder; }

    // `highlight` (drawn in `frame`) carries the highlight from now on. The answer is where it
    // starts, in `frame`'s coordinates: where the last holder's highlight is when the host
    // animates and that one is on the same window, else `frame` itself.
    Q_INVOKABLE QRectF claim(QQuickItem *highlight, QQuickItem *frame);

Q_SIGNALS:
    void animatedChanged();
    void responseChanged();
    void dampingChanged();
    void holderChanged();

private:
    bool m_animated = false;
    double m_response = 0.28;
    double m_damping = 1;
    QPointer<QQuickItem> m_holder;
};

} // namespace quillmoss
