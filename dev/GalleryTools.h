#pragma once

#include "GalleryTurn.h"
#include "ScannedSampleMac.h"
#include "support/FakeToolManagers.h"

#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quillmoss {
class Clipboard;
class Foundation;
class ToolsPagePresenter;
} // namespace quillmoss

// The Tools page's presenter over the sample Mac's tool center after one check of the stand-in
// managers of `tools check --sample`, every manager on: Homebrew with a broken tool and a
// queued row, npm with a row whose update failed for want of an administrator (so it offers
// its command) and one ticked, pnpm collapsed and uv being checked.
class GalleryTools
{
public:
    // `foundation` is the gallery engine's; it must outlive the context.
    explicit GalleryTools(quillmoss::Foundation &foundation);
    GalleryTools(const GalleryTools &) = delete;
    GalleryTools &operator=(const GalleryTools &) = delete;
    ~GalleryTools();

    // None when the sample could not be made (the reason is on stderr).
    // Over the sample's tools, model, defaults and clock, the gallery's foundation and the
    // system clipboard.
    quillmoss::ToolsPagePresenter *presenter() { return m_presenter.get(); }
    // Turns npm off, so its card leaves, and on again as it was.
    GalleryTurn *npmOff() { return m_npmOff.get(); }

private:
    ScannedSampleMac m_mac;
    QTemporaryDir m_folder;
    std::optional<quillmoss::test::FakeToolManagers> m_managers;
    std::unique_ptr<quillmoss::Clipboard> m_clipboard;
    std::unique_ptr<quillmoss::ToolsPagePresenter> m_presenter;
    std::unique_ptr<GalleryTurn> m_npmOff;
};
