#pragma once

#include "ScannedSampleMac.h"

#include "app/MainWindowContext.h"
#include "core/NotificationHub.h"
#include "ui/window/ShortcutCenter.h"

#include <QString>

#include <memory>

// The main window of the gallery: the sample Mac's model after one scan, as `model-scan
// --sample` leaves it, with what the window shows above its page set on it: the permission
// banner, the sharing and import cards and a rollback. The window is declared over its
// context; the launcher is not told anything.
class GalleryWindow
{
public:
    GalleryWindow();
    GalleryWindow(const GalleryWindow &) = delete;
    GalleryWindow &operator=(const GalleryWindow &) = delete;
    ~GalleryWindow();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::MainWindowContext *context() { return m_context.get(); }

private:
    void showEverythingAbovePage();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::ShortcutCenter> m_shortcuts;
    quillmoss::NotificationHub m_hub;
    std::unique_ptr<quillmoss::MainWindowContext> m_context;
};
