#pragma once

#include "GalleryTurn.h"
#include "ScannedSampleMac.h"
#include "model/QuillmossModel.h"
#include "ui/menubar/MenuBarPanelPresenter.h"
#include "ui/menubar/UpdateQueueActions.h"

#include <QObject>
#include <QVariantMap>

#include <array>
#include <memory>

// The tray panel in the gallery, each state over a sample Mac of its own after one scan: up to
// date, checking, two failed checks, a security fix, all of nine pending updates shown, a
// running queue, and automatic updates paused with the queue held.
class GalleryMenuBar
{
public:
    GalleryMenuBar();
    GalleryMenuBar(const GalleryMenuBar &) = delete;
    GalleryMenuBar &operator=(const GalleryMenuBar &) = delete;
    ~GalleryMenuBar();

    // The panels' presenters by the sheet's property names; empty when a sample could not be
    // made (the reason is on stderr).
    QVariantMap initial() const { return m_initial; }
    // Starts a check on the up-to-date panel's Mac and queues the security fix's update, or
    // undoes both.
    GalleryTurn *turns() { return &m_turns; }

private:
    enum State { upToDate, checking, failedChecks, securityFix, nineShown, runningQueue, paused, stateCount };

    void shape(State state, ScannedSampleMac &mac);
    void turn(bool on);

    std::array<ScannedSampleMac, stateCount> m_macs;
    std::vector<std::unique_ptr<quillmoss::UpdateQueueActions>> m_queues;
    std::vector<std::unique_ptr<quillmoss::MenuBarPanelPresenter>> m_panels;
    QVariantMap m_initial;
    quillmoss::QuillmossModel::Phase m_phaseBefore = quillmoss::QuillmossModel::Phase::ready;
    GalleryTurn m_turns{[this](bool on) { turn(on); }};
};
