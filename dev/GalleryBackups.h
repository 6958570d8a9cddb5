#pragma once

#include "ScannedSampleMac.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <memory>

// The Backups page over the sample Mac after one scan and the sample store: every group with
// Notekeeper open, and a second visit on the "Removed" tab whose search matches nothing.
class GalleryBackups
{
public:
    GalleryBackups();
    GalleryBackups(const GalleryBackups &) = delete;
    GalleryBackups &operator=(const GalleryBackups &) = delete;
    ~GalleryBackups();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::BackupsPagePresenter *page() { return m_page.get(); }
    quillmoss::BackupsPagePresenter *searched() { return m_searched.get(); }

private:
    std::unique_ptr<quillmoss::BackupsPagePresenter> makePage();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::BackupsPagePresenter> m_page;
    std::unique_ptr<quillmoss::BackupsPagePresenter> m_searched;
};
