#pragma once

#include "ui/window/SheetViewPresenter.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QWindow;

namespace quillmoss {

// Draws the main window's progress over the icon of the window `over` stands in, while the
// window's presenter has one, as the Dock tile shows it.
class WindowProgressIcon : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *over READ over WRITE setOver NOTIFY overChanged)
    Q_PROPERTY(quillmoss::SheetViewPresenter *presenter READ presenter WRITE setPresenter NOTIFY presenterChanged)
public:
    using QObject::QObject;

    QQuickItem *over() const { return m_over; }
    void setOver(QQuickItem *over);
    SheetViewPresenter *presenter() const { return m_presenter; }
    void setPresenter(SheetViewPresenter *presenter);

signals:
    void overChanged();
    void presenterChanged();

private:
    void show();

    QPointer<QQuickItem> m_over;
    QPointer<SheetViewPresenter> m_presenter;
};

// The window's icon with `progress` drawn over it, or its plain icon without one.
void showProgressIcon(QWindow &window, std::optional<double> progress);

} // namespace quillmoss
