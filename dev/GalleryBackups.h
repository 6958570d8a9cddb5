#pragma once

#include "ScannedSampleMac.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <memory>

// The Backups page over the sample Mac after one scan and the sample store. `page`: every group
// with Notekeeper open, and a second visit on the "Removed" tab whose search matches nothing.
// `detail`: Notekeeper open with every entry's contents shown, and Oldpaint open. `reinstall`:
// the reinstall sheet of Oldpaint without data, and after a snapshot of another version's
// data was kept. `select`: selection mode with two installed apps and a removed one selected,
// and a second visit selecting under a search that hides the selection. `empty`: an empty
// store, two apps' data chosen.
class GalleryBackups
{
public:
    enum class Kind { page, detail, reinstall, select, empty };

    explicit GalleryBackups(Kind kind = Kind::page);
    GalleryBackups(const GalleryBackups &) = delete;
    GalleryBackups &operator=(const GalleryBackups &) = delete;
    ~GalleryBackups();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::BackupsPagePresenter *page() { return m_page.get(); }
    quillmoss::BackupsPagePresenter *searched() { return m_searched.get(); }

private:
    std::unique_ptr<quillmoss::BackupsPagePresenter> makePage();
    void showDetail();
    void showReinstall();
    void showSelection();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::BackupsPagePresenter> m_page;
    std::unique_ptr<quillmoss::BackupsPagePresenter> m_searched;
};
