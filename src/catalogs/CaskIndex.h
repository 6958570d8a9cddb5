#pragma once

#include "core/ParseLimit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillmoss {

// Homebrew's published cask list, reduced to what the catalogue needs. The casks themselves
// are read strictly: a member of the wrong type anywhere makes the whole document unreadable,
// since a format change on Homebrew's side must not quietly give half a catalogue. The parts
// whose shape varies from cask to cask (artifacts, dependencies, variations) are read
// leniently and simply come out empty where they cannot be understood.
struct CaskIndex {
    struct DependsOn {
        // Keyed by a comparison (">=" or "==") with a list of macOS versions; none when the
        // member is missing or is not a map of text lists.
        std::optional<QMap<QString, QStringList>> macos;

        bool operator==(const DependsOn &) const = default;
    };

    // One value of "variations": the cask as it differs on one macOS release and processor.
    // Each member of the wrong type counts as absent.
    struct Variation {
        std::optional<QString> version;
        std::optional<QString> url;
        std::optional<QString> sha256;
        std::optional<DependsOn> dependsOn;

        bool operator==(const Variation &) const = default;
    };

    // One element of "artifacts", already interpreted.
    struct Artifact {
        // The texts of the "app" list, as written (possibly relative paths).
        QStringList app{};
        // The file names under which the app bundles end up, renames applied.
        QStringList installedNames{};
        // Every text anywhere under "uninstall", then under "zap".
        QStringList ownedStrings{};
        // The "uninstall" texts ending in ".app" in any letter case, as written.
        QStringList uninstallAppPaths{};
        // The artifact puts something in place itself: an app, a package or a suite.
        bool placesApp = false;
        bool isInstaller = false;
        // One flag per script installer: whether it runs as administrator.
        QList<bool> scripts{};

        bool operator==(const Artifact &) const = default;
    };

    struct Cask {
        QString token;
        std::optional<QString> version;
        std::optional<QStringList> name;
        std::optional<bool> autoUpdates;
        std::optional<bool> disabled;
        std::optional<bool> deprecated;
        std::optional<QString> disableReason;
        std::optional<QString> deprecationReason;
        std::optional<QString> url;
        std::optional<QString> homepage;
        std::optional<std::vector<Artifact>> artifacts;
        std::optional<DependsOn> dependsOn;
        // Keyed by Homebrew's macOS name, alone or after "arm64_".
        std::optional<QMap<QString, Variation>> variations;
        std::optional<QString> sha256;

        bool operator==(const Cask &) const = default;
    };

    // Nesting below this many levels inside an uninstall or zap stanza is not read: no real
    // stanza comes near it, and a hostile document must not exhaust the stack.
    static constexpr int maxStanzaDepth = 32;

    std::vector<Cask> casks;

    // Nothing when the bytes are not a readable cask index, or when `limit` is reached before
    // they are read. With `relevantNames` (lower-cased tokens, app names as written in "app",
    // bundle identifiers) only the casks that name one of them are kept; every other cask is
    // still checked for its shape, so the answer to "readable?" does not depend on the names.
    static std::optional<CaskIndex> decode(QByteArrayView bytes,
                                           const std::optional<QSet<QString>> &relevantNames = std::nullopt,
                                           const ParseLimit &limit = {});
    // The same, reading the bytes in place when they have paddingBytes of spare capacity.
    static std::optional<CaskIndex> decode(const QByteArray &bytes,
                                           const std::optional<QSet<QString>> &relevantNames = std::nullopt,
                                           const ParseLimit &limit = {});

    // The reader looks up to this many bytes past the end of the document.
    static constexpr qsizetype paddingBytes = 64;
    // Gives the bytes the spare capacity that lets the reader work without a copy.
    static void reservePadding(QByteArray &bytes);
};

} // namespace quillmoss
