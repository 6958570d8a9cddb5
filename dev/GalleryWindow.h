#pragma once

#include "ScannedSampleMac.h"

#include "app/AppShellActions.h"
#include "app/MainWindowContext.h"
#include "app/SheetHost.h"
#include "core/NotificationHub.h"
#include "ui/window/ShortcutCenter.h"

#include <QString>

#include <memory>

// The main window of the gallery: the sample Mac's model after one scan, as `model-scan
// --sample` leaves it, with what the window shows above its page set on it: the permission
// banner, the sharing and import cards and a rollback. Its sheet host makes the window's
// presenter, its context the pages'; the launcher is not told anything.
class GalleryWindow
{
public:
    GalleryWindow();
    GalleryWindow(const GalleryWindow &) = delete;
    GalleryWindow &operator=(const GalleryWindow &) = delete;
    ~GalleryWindow();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::SheetHost *host() { return m_host.get(); }
    quillmoss::MainWindowContext *context() { return m_context.get(); }

private:
    void showEverythingAbovePage();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::ShortcutCenter> m_shortcuts;
    quillmoss::NotificationHub m_hub;
    std::unique_ptr<quillmoss::SheetHost> m_host;
    std::unique_ptr<quillmoss::AppShellActions> m_shell;
    std::unique_ptr<quillmoss::MainWindowContext> m_context;
};
