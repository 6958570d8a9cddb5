#include "tools/BrewVersionListing.h"

#include <QChar>
#include <QStringList>

namespace quillmoss {

namespace {

// The line without its first word and the white space around it.
QStringView versionsOf(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    for (qsizetype index = 0; index < trimmed.size(); ++index) {
        if (trimmed[index].isSpace())
            return trimmed.sliced(index).trimmed();
    }
    return {};
}

} // namespace

bool brewListingShows(QStringView listing, const QString &latest)
{
    for (const QStringView line : listing.split(u'\n')) {
        const QStringView versions = versionsOf(line);
        if (!versions.isEmpty() && versions.contains(latest))
            return true;
    }
    return false;
}

QString lastListedVersion(QStringView listing)
{
    const QStringList words = listing.toString().simplified().split(u' ', Qt::SkipEmptyParts);
    return words.size() >= 2 ? words.last() : QString();
}

} // namespace quillmoss
