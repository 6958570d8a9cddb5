#pragma once

#include "ScannedSampleMac.h"
#include "ui/detail/DetailPresenter.h"

#include <memory>

// The detail sheet over a record of the sample Mac after one scan, with the sample history:
// an app with an update on offer (its tags, chips and release notes), or an app that is up to
// date with its details open.
class GalleryDetail
{
public:
    explicit GalleryDetail(bool current);
    GalleryDetail(const GalleryDetail &) = delete;
    GalleryDetail &operator=(const GalleryDetail &) = delete;
    ~GalleryDetail();

    // None when the sample could not be made or has no such record (the reason is on stderr).
    quillmoss::DetailPresenter *presenter() { return m_presenter.get(); }

private:
    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::DetailPresenter> m_presenter;
};
