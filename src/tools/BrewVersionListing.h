#pragma once

#include <QString>
#include <QStringView>

namespace quillmoss {

// Readers of brew's version listings (`brew list --versions NAME`, `brew list --cask
// --versions TOKEN`): one line per formula or cask, its name and then its installed versions,
// "wget 1.24.5 1.25.0".

// Whether a line lists `latest` among its versions, as a part of one ("1.25.0_1" shows
// "1.25.0"). The name is not looked at: "python@3 3.12.1" does not show "3" by its name.
bool brewListingShows(QStringView listing, const QString &latest);

// The last version listed, the newest Homebrew keeps; empty when the listing holds fewer than
// two words (the name alone, or nothing).
QString lastListedVersion(QStringView listing);

} // namespace quillmoss
