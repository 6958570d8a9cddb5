#pragma once

#include "app/AppShellActions.h"
#include "app/AppWiring.h"
#include "app/MainWindowContext.h"
#include "core/NotificationHub.h"
#include "platform/LauncherBadge.h"
#include "records/AppRecord.h"
#include "scan/DockTile.h"
#include "support/RecordingNotificationCenter.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// The sample Mac wired as the app wires itself, in a temporary folder, after one scan: what the
// gallery's window sheets draw their real records from. Its feeds are served until it is gone.
class ScannedSampleMac
{
public:
    ScannedSampleMac();
    ScannedSampleMac(const ScannedSampleMac &) = delete;
    ScannedSampleMac &operator=(const ScannedSampleMac &) = delete;
    ~ScannedSampleMac();

    // False when the sample could not be made (the reason is on stderr).
    bool isReady() const { return m_wiring != nullptr; }
    quillmoss::AppWiring &wiring() { return *m_wiring; }
    const quillmoss::test::SampleMac &sample() const { return *m_sample; }
    quillmoss::test::SampleFeeds &feeds() { return m_feeds; }
    // The main window's context over the scanned model, as the app makes it, whose Dock tile
    // tells the desktop's launcher nothing and whose shell opens nothing. `shortcuts` and `hub`
    // must outlive it.
    std::unique_ptr<quillmoss::MainWindowContext> makeWindowContext(quillmoss::ShortcutCenter &shortcuts,
                                                                    quillmoss::NotificationHub &hub);
    // Lists `records` in the model as though the last scan had found them.
    void listRecords(const QList<quillmoss::AppRecord> &records);
    // Marks the first offered update a security fix, with notes that say what it closes.
    void markSecurityFix();

private:
    QTemporaryDir m_folder;
    quillmoss::test::SampleFeeds m_feeds;
    std::optional<quillmoss::test::SampleMac> m_sample;
    quillmoss::test::RecordingNotificationCenter m_notifications;
    std::unique_ptr<quillmoss::AppWiring> m_wiring;
    std::unique_ptr<quillmoss::LauncherBadge> m_badge;
    std::unique_ptr<quillmoss::DockTile> m_dockTile;
    std::unique_ptr<quillmoss::AppShellActions> m_shell;
};
