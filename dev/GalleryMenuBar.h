#pragma once

#include "ScannedSampleMac.h"
#include "core/NotificationHub.h"
#include "ui/window/ShortcutCenter.h"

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

private:
    enum State { upToDate, checking, failedChecks, securityFix, nineShown, runningQueue, paused, stateCount };

    void shape(State state, ScannedSampleMac &mac);

    std::array<ScannedSampleMac, stateCount> m_macs;
    quillmoss::NotificationHub m_hub;
    std::vector<std::unique_ptr<quillmoss::ShortcutCenter>> m_shortcuts;
    std::vector<std::unique_ptr<quillmoss::SheetHost>> m_hosts;
    std::vector<std::unique_ptr<QObject>> m_views;
    QVariantMap m_initial;
};
