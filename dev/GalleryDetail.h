#pragma once

#include "ScannedSampleMac.h"
#include "ui/detail/DetailActionsPresenter.h"
#include "ui/detail/DetailPresenter.h"

#include <QTemporaryDir>

#include <memory>

// The detail sheet over a record of the sample Mac after one scan, with the sample history:
// an app with an update on offer (its tags, chips and release notes), or an app that is up to
// date with its details open. The first can show its lower block in one of two states.
class GalleryDetail
{
public:
    enum class Actions {
        none,
        // The app's update job in the bar, its data being backed up and a refused backup.
        busy,
        // The rollback alert open, with kept data over a major step.
        rollbackAlert,
    };

    explicit GalleryDetail(bool current, Actions actions = Actions::none);
    GalleryDetail(const GalleryDetail &) = delete;
    GalleryDetail &operator=(const GalleryDetail &) = delete;
    ~GalleryDetail();

    // None when the sample could not be made or has no such record (the reason is on stderr).
    quillmoss::DetailPresenter *presenter() { return m_presenter.get(); }
    // None unless asked for.
    quillmoss::DetailActionsPresenter *actions() { return m_actions.get(); }

private:
    void makeActions(Actions actions);

    ScannedSampleMac m_mac;
    QTemporaryDir m_data;
    std::unique_ptr<quillmoss::DetailPresenter> m_presenter;
    std::unique_ptr<quillmoss::DetailActionsPresenter> m_actions;
};
