#pragma once

#include "ScannedSampleMac.h"

#include "ui/pages/CompletionToastPresenter.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <memory>

// The Updates page's pieces in the gallery, over the sample Mac's model after one scan: its
// first pending update marked a security fix, a week of updates in its history, the last error
// with a Terminal command, and a completion notice with icons and an undo.
class GalleryUpdates
{
public:
    GalleryUpdates();
    GalleryUpdates(const GalleryUpdates &) = delete;
    GalleryUpdates &operator=(const GalleryUpdates &) = delete;
    ~GalleryUpdates();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::UpdatesPagePresenter *page() { return m_page.get(); }
    quillmoss::CompletionToastPresenter *toast() { return m_toast.get(); }

private:
    void markSecurityFix();
    void recordRecentUpdates();
    void showMessages();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::UpdatesPagePresenter> m_page;
    std::unique_ptr<quillmoss::CompletionToastPresenter> m_toast;
};
