#pragma once

#include "ScannedSampleMac.h"

#include <QQmlPropertyMap>
#include <QVariantList>

#include <memory>
#include <vector>

namespace quillmoss {
class AutopilotPausePresenter;
class BackupSettingsPresenter;
class UpdateQueueActions;
class SettingsContentPresenter;
class SettingsState;
class SourceSettingsPresenter;
class UpdateSettingsPresenter;
class SettingsWindowPresenter;
class ShortcutCenter;
class UserDefaults;
} // namespace quillmoss

// The Settings window over the sample Mac after one scan: one view per tab, one searching for
// "dark" and one whose search matches nothing. Each view keeps its window state in defaults of
// its own, so each shows its own tab. The support forms are built over a small context, as the
// app's are over its window's.
//
// The updates kind: the Updates tab with the manual-app picker open, the Sources tab, and the
// Backups block with the store on a drive that is not connected; moving: the Backups block while
// the store moves to that drive.
class GallerySettings
{
public:
    enum class Kind { tabs, updates, moving };

    explicit GallerySettings(Kind kind = Kind::tabs);
    GallerySettings(const GallerySettings &) = delete;
    GallerySettings &operator=(const GallerySettings &) = delete;
    ~GallerySettings();

    // Each {presenter, content, shortcuts, context}; empty when the sample could not be made.
    QVariantList views() const;

private:
    class SelfUpdate;
    class Quiet;

    void addView(const QString &tab, const QString &search);
    // The store kept on a drive's folder, which is not connected here.
    void keepBackupsOnADrive();

    ScannedSampleMac m_mac;
    // Before everything that keeps a reference to them.
    std::vector<std::unique_ptr<quillmoss::UserDefaults>> m_defaults;
    std::unique_ptr<Quiet> m_beep;
    std::unique_ptr<SelfUpdate> m_selfUpdate;
    std::unique_ptr<quillmoss::ShortcutCenter> m_shortcuts;
    std::unique_ptr<quillmoss::SettingsState> m_updatesState;
    std::unique_ptr<quillmoss::UpdateQueueActions> m_queueActions;
    std::unique_ptr<quillmoss::AutopilotPausePresenter> m_pause;
    std::unique_ptr<quillmoss::UpdateSettingsPresenter> m_updates;
    std::unique_ptr<quillmoss::SourceSettingsPresenter> m_sources;
    std::unique_ptr<quillmoss::BackupSettingsPresenter> m_backups;
    std::unique_ptr<quillmoss::SettingsContentPresenter> m_content;
    // What the support forms are built over: the sample's HTTP client, file chooser and model.
    std::unique_ptr<QQmlPropertyMap> m_context;
    std::vector<std::unique_ptr<quillmoss::SettingsWindowPresenter>> m_windows;
};
