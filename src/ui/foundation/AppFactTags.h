#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace quillmoss {

struct AppRecord;

// One capsule tag of an app's row: the short tag and the sentence that explains it, both
// localized.
struct AppFactTag {
    QString text;
    QString help;

    // {"text": ..., "help": ...}, for views.
    QVariantMap toVariant() const { return {{QStringLiteral("text"), text}, {QStringLiteral("help"), help}}; }

    bool operator==(const AppFactTag &) const = default;
};

// The tags of one record, in this order: "Not signed" (an unsigned download of an update
// that Setapp does not manage), "Beta" (a pre-release), then either "New major version" (a
// new major app Setapp does not manage) or "Major" (when `showsMajor` and the versions cross a
// major one in `year`), "Intel" (the app needs Rosetta) and the tag of a retirement whose reason
// is known. Callers put each into their own container.
QList<AppFactTag> appFactTags(const AppRecord &record, bool showsMajor, int year);

} // namespace quillmoss
