#include "records/UpdateSourceFacts.h"

#include <QCoreApplication>

namespace quillmoss {

UpdateSourceFacts UpdateSourceFacts::of(UpdateSource source)
{
    using V = Verification;
    // Electron feeds and self-updating apps share a label: to the user both are the app's own
    // updater, whoever fetches the release.
    switch (source) {
    case UpdateSource::sparkle:
        return {.label = "Sparkle",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "Sparkle"),
                .automatic = true,
                .keepsEarlierVersion = true,
                .verification = V::edSignature};
    case UpdateSource::homebrew:
        return {.label = "Homebrew",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "Homebrew Cask"),
                .automatic = true,
                .keepsEarlierVersion = true,
                .verification = V::homebrewChecksum};
    case UpdateSource::github:
        return {.label = "GitHub",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "GitHub Releases"),
                .automatic = true,
                .keepsEarlierVersion = true,
                .verification = V::feedDigests};
    case UpdateSource::electronFeed:
        return {.label = "Its own updater",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "Its own updater"),
                .automatic = true,
                .keepsEarlierVersion = true,
                .verification = V::feedDigests};
    case UpdateSource::tauriFeed:
        return {.label = "Tauri",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "Tauri"),
                .automatic = true,
                .keepsEarlierVersion = true,
                .verification = V::minisignSignature};
    case UpdateSource::macAppStore:
        return {.label = "App Store",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "App Store"),
                .automatic = false,
                .keepsEarlierVersion = false,
                .verification = V::appStore};
    case UpdateSource::selfUpdating:
        return {.label = "Its own updater",
                .displayName = QT_TRANSLATE_NOOP("Quillmoss", "Updates itself"),
                .automatic = false,
                .keepsEarlierVersion = false,
                .verification = V::none};
    case UpdateSource::unknown:
        break;
    }
    // Also what a value outside the enum gets: nothing claimed, nothing installed.
    return {.label = "Manual",
            .displayName = QT_TRANSLATE_NOOP("Quillmoss", "No update source"),
            .automatic = false,
            .keepsEarlierVersion = false,
            .verification = V::none};
}

QString UpdateSourceFacts::localizedName() const
{
    return QCoreApplication::translate("Quillmoss", displayName);
}

} // namespace quillmoss
