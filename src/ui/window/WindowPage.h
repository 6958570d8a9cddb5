#pragma once

#include "model/SheetTab.h"
#include "ui/window/ShortcutAction.h"

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One page of the main window as the sidebar, the compact bar and the keyboard know it.
struct WindowPage {
    Q_GADGET
    QML_VALUE_TYPE(windowPage)
    // A number, as views compare it with SheetTab's cases: the engine reads no enum of a value type.
    Q_PROPERTY(int tab READ tabNumber CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QString view MEMBER view CONSTANT)

public:
    SheetTab tab = SheetTab::Updates;
    // In the app language at the time the page was listed.
    QString title;
    // The symbol of its sidebar entry.
    QString symbol;
    // The name of the view that draws it, which names its slot in the window too.
    QString view;
    // The keyboard action that shows it.
    ShortcutAction shortcut = ShortcutAction::showUpdates;

    int tabNumber() const { return static_cast<int>(tab); }

    friend bool operator==(const WindowPage &, const WindowPage &) = default;
};

} // namespace quillmoss
