#pragma once

#include "ui/detail/DetailContext.h"
#include "ui/foundation/AppFactTags.h"

#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

struct AppRecord;

// The offered version beside the installed one, with the capsule tags that qualify it and the
// reason an automatic install waits.
struct DetailVersionChange {
    QString installed;
    QString offered;
    QList<AppFactTag> tags;
    std::optional<QString> waitNote;

    bool operator==(const DetailVersionChange &) const = default;
};

// The texts of the detail sheet's header, all localized.
namespace DetailHeaderTexts {

// An update is offered and the program, not Setapp, would install it.
bool offersUpdateHere(const AppRecord &record);
// No update, no known update source, and not ignored: nothing can be checked for the app.
bool isNotTracked(const AppRecord &record, bool ignored);
// The one short word over the app's name.
QString statusWord(const AppRecord &record, const DetailContext &context);
// Nothing when no update is offered here.
std::optional<DetailVersionChange> versionChange(const AppRecord &record, const DetailContext &context);
// The update's date as a month and day, or "recently".
QString releaseDateText(const AppRecord &record, const DetailContext &context);
// The size and "released …", each when known, joined by " · ".
QString sizeAndReleaseText(const AppRecord &record, const DetailContext &context);
// The bundle's location and where its updates come from.
QString installedLine(const AppRecord &record);
// The sentence about a newer version its developer released outside Setapp, or nothing.
std::optional<QString> setappNewerText(const AppRecord &record);
// The note under the app's automatic-update switch.
QString automaticUpdateNote(const DetailContext &context);

} // namespace DetailHeaderTexts

} // namespace quillmoss
