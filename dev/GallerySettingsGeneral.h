#pragma once

#include "ScannedSampleMac.h"

#include <QVariantList>

#include <memory>
#include <vector>

namespace quillmoss {
class Beep;
class GeneralSettingsPresenter;
class IgnoredAppsPresenter;
class SettingsContentPresenter;
class SettingsWindowPresenter;
class ShortcutCenter;
class UserDefaults;
} // namespace quillmoss

// The General tab's move, history, startup, sharing, permission and quitting blocks and the
// Sources tab's ignored apps over the sample Mac after one scan (two apps ignored, one version
// skipped): the tiles idle and with an export gathering, App Management acknowledged, and the
// question before bringing over MacUpdater's choices. Each view keeps its window state in
// defaults of its own.
class GallerySettingsGeneral
{
public:
    GallerySettingsGeneral();
    GallerySettingsGeneral(const GallerySettingsGeneral &) = delete;
    GallerySettingsGeneral &operator=(const GallerySettingsGeneral &) = delete;
    ~GallerySettingsGeneral();

    // Each {presenter, content, shortcuts}; empty when the sample could not be made.
    QVariantList views() const;

private:
    class Quiet;

    struct View {
        quillmoss::SettingsWindowPresenter *window;
        quillmoss::SettingsContentPresenter *content;
    };

    quillmoss::UserDefaults &newDefaults(const QString &tab, const QStringList &collapsed);
    quillmoss::SettingsWindowPresenter &addWindow(quillmoss::UserDefaults &defaults);
    quillmoss::SettingsContentPresenter &addContent(quillmoss::SettingsWindowPresenter &window, bool exporting);

    ScannedSampleMac m_mac;
    // Before everything that keeps a reference to them.
    std::vector<std::unique_ptr<quillmoss::UserDefaults>> m_defaults;
    std::unique_ptr<quillmoss::Beep> m_beep;
    std::unique_ptr<quillmoss::ShortcutCenter> m_shortcuts;
    std::vector<std::unique_ptr<quillmoss::SettingsWindowPresenter>> m_windows;
    std::vector<std::unique_ptr<quillmoss::GeneralSettingsPresenter>> m_general;
    std::vector<std::unique_ptr<quillmoss::IgnoredAppsPresenter>> m_ignored;
    std::vector<std::unique_ptr<quillmoss::SettingsContentPresenter>> m_contents;
    std::vector<View> m_views;
};
