#pragma once

#include <QObject>

namespace quillmoss {

// This program becoming the active application. Code below the window (which links no GUI
// library) connects to `becameActive`; the app shell connects the GUI application's
// applicationStateChanged signal to applicationStateChanged here.
class AppActivation : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    void applicationStateChanged(Qt::ApplicationState state)
    {
        if (state == Qt::ApplicationActive)
            Q_EMIT becameActive();
    }

Q_SIGNALS:
    void becameActive();
};

} // namespace quillmoss
