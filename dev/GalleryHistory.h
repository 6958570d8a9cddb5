#pragma once

#include "ScannedSampleMac.h"
#include "ui/pages/HistoryPagePresenter.h"

#include <memory>

// The History page over the sample Mac after one scan, its history of every kind, outcome and
// trigger written to its history.json: the whole page with the failed update expanded, and a
// second visit whose search matches nothing.
class GalleryHistory
{
public:
    GalleryHistory();
    GalleryHistory(const GalleryHistory &) = delete;
    GalleryHistory &operator=(const GalleryHistory &) = delete;
    ~GalleryHistory();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::HistoryPagePresenter *page() { return m_page.get(); }
    quillmoss::HistoryPagePresenter *searched() { return m_searched.get(); }

private:
    std::unique_ptr<quillmoss::HistoryPagePresenter> makePage();

    ScannedSampleMac m_mac;
    std::unique_ptr<quillmoss::HistoryPagePresenter> m_page;
    std::unique_ptr<quillmoss::HistoryPagePresenter> m_searched;
};
