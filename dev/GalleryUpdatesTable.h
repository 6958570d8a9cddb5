#pragma once

#include "ScannedSampleMac.h"

#include "ui/pages/SelectionPort.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace quillmoss {
class Foundation;
class RuledTablePresenter;
} // namespace quillmoss

// The table of updates of the gallery: the sample Mac's pending updates after one scan, as
// `model-scan --sample` leaves them, with a job at 40 %, a failed release with its message, an
// App Store fallback and one row ticked. `foundation` must outlive it.
class GalleryUpdatesTable
{
public:
    explicit GalleryUpdatesTable(quillmoss::Foundation &foundation);
    GalleryUpdatesTable(const GalleryUpdatesTable &) = delete;
    GalleryUpdatesTable &operator=(const GalleryUpdatesTable &) = delete;
    ~GalleryUpdatesTable();

    // None when the sample could not be made (the reason is on stderr).
    QObject *presenter();

private:
    void setTheScene();

    ScannedSampleMac m_mac;
    QSet<QString> m_selection;
    quillmoss::SelectionPort m_port;
    std::unique_ptr<quillmoss::RuledTablePresenter> m_table;
};
