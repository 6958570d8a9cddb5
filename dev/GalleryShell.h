#pragma once

#include "app/MenuCommands.h"
#include "platform/UrlOpener.h"
#include "ui/window/ShortcutCenter.h"

#include <QString>
#include <QVariantMap>

#include <memory>

namespace quillmoss {
class UserDefaults;
}

// The app shell's pieces for the gallery: the menu commands over the default keys (no help
// site, nothing behind the move file's items) and the tray's image at a few counts, in the
// light and the dark tint, written under a folder.
class GalleryShell
{
public:
    // `defaults` must outlive it.
    GalleryShell(quillmoss::UserDefaults &defaults, const QString &folder);

    // The sheet's "commands" and "trayImages" ([{count, light, dark}], file URLs).
    QVariantMap initial();

private:
    std::unique_ptr<quillmoss::UrlOpener> m_urls;
    quillmoss::ShortcutCenter m_shortcuts;
    quillmoss::MenuCommands m_commands;
    QVariantList m_trayImages;
};
