#pragma once

#include "ScannedSampleMac.h"

#include "app/WhatsNewPresenter.h"

#include <memory>

// The What's New sheet of the gallery over the sample Mac's model after one scan, so its menu
// preview shows the sample's apps; the sheet is as tall as it gets.
class GalleryWhatsNew
{
public:
    GalleryWhatsNew();
    GalleryWhatsNew(const GalleryWhatsNew &) = delete;
    GalleryWhatsNew &operator=(const GalleryWhatsNew &) = delete;
    ~GalleryWhatsNew();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::WhatsNewPresenter *presenter() { return m_presenter.get(); }

private:
    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::WhatsNewPresenter> m_presenter;
};
