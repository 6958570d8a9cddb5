#pragma once

#include "records/RecordEnums.h"

#include <QString>

namespace quillmoss {

// What the program knows about each kind of update source. Every reader asks here rather than
// listing sources of its own, so a new kind is one row in `of` and the compiler names it.
struct UpdateSourceFacts {
    // How a download from the source is checked before it may replace the app. The new bundle's
    // code signature is checked on every route; this names what comes on top of it.
    enum class Verification {
        // The developer's EdDSA signature, demanded once the installed app carries their key.
        edSignature,
        // The feed's minisign signature over the full download; a delta cannot carry it.
        minisignSignature,
        // Only the digests the feed names, when it names any.
        feedDigests,
        // Homebrew checks its download against the cask; the apps found in it must be ours.
        homebrewChecksum,
        // The store installs and checks the app itself.
        appStore,
        // Nothing here installs its updates.
        none,
    };

    // Plain English, stored in the history as written and sent in reports to the maker.
    const char *label;
    // What the app's detail calls the source; a key in the "Quillmoss" context.
    const char *displayName;
    // This program downloads and installs its updates itself.
    bool automatic;
    // An update from it keeps the earlier version, and with it the data beside it.
    bool keepsEarlierVersion;
    Verification verification;

    static UpdateSourceFacts of(UpdateSource source);

    QString labelText() const { return QString::fromLatin1(label); }
    QString localizedName() const;
};

} // namespace quillmoss
