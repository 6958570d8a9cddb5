#pragma once

#include "ScannedSampleMac.h"
#include "ui/backups/DataBackupReviewPresenter.h"

#include <QSemaphore>
#include <QVariantMap>

#include <memory>

// The data-backup review over the sample Mac after one scan, whose Notekeeper and Chatter keep
// data: reviewing with Chatter turned off in its details, choosing with Notekeeper chosen, a
// review of large apps on a nearly full volume, and one still measuring its second app.
class GalleryDataReview
{
public:
    GalleryDataReview();
    GalleryDataReview(const GalleryDataReview &) = delete;
    GalleryDataReview &operator=(const GalleryDataReview &) = delete;
    ~GalleryDataReview();

    // {reviewing, choosing, large, measuring}; empty when the sample could not be made.
    QVariantMap initial() const;

private:
    ScannedSampleMac m_mac;
    // Holds the measuring review's second app until the gallery is done.
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    std::unique_ptr<quillmoss::DataBackupReviewPresenter> m_reviewing;
    std::unique_ptr<quillmoss::DataBackupReviewPresenter> m_choosing;
    std::unique_ptr<quillmoss::DataBackupReviewPresenter> m_large;
    std::unique_ptr<quillmoss::DataBackupReviewPresenter> m_measuring;
};
