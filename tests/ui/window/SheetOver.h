#pragma once

#include <QGuiApplication>
#include <QWindow>

// The visible window that a sheet opened over `window`, or none.
inline QWindow *sheetOver(const QWindow &window)
{
    for (QWindow *shown : QGuiApplication::topLevelWindows()) {
        if (shown->transientParent() == &window && shown->isVisible())
            return shown;
    }
    return nullptr;
}
