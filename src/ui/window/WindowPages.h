#pragma once

#include "model/SheetTab.h"
#include "ui/window/ShortcutAction.h"
#include "ui/window/WindowPage.h"

#include <QList>

#include <optional>

namespace quillmoss {

// The main window's pages, in the order of the sidebar: the one place their facts live.
class WindowPages
{
public:
    // Titles in the app language now, so a list made after a language switch follows it.
    static QList<WindowPage> all();
    static WindowPage of(SheetTab tab);
    // The page a keyboard action shows; none for the other actions.
    static std::optional<SheetTab> shownBy(ShortcutAction action);
};

} // namespace quillmoss
