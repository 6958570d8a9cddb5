#pragma once

#include "ui/detail/DetailContext.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

struct AppRecord;

// One small fact of the detail sheet's facts row: a symbol, its label, the sentence its tip
// explains it with, and whether it is drawn subdued. Texts come localized.
struct DetailChip {
    Q_GADGET
    QML_VALUE_TYPE(detailChip)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString info MEMBER info)
    Q_PROPERTY(bool muted MEMBER muted)

public:
    QString symbol;
    QString text;
    QString info;
    bool muted = false;

    // {"symbol", "text", "info", "muted"}, for the inspector's report.
    QVariantMap toVariant() const;
    bool operator==(const DetailChip &) const = default;
};

// The facts row's chips and the details under it, all localized.
namespace DetailFactChips {

QList<DetailChip> factChips(const AppRecord &record, const DetailContext &context);
// How long the previous version is kept, or that it is not.
QString retentionNote(const DetailContext &context);
// An entry's version and its month and day.
QString recentLabel(const HistoryEntry &entry, const DetailContext &context);
// "Recent: " and the newest three labels joined by " ← "; nothing without history.
std::optional<QString> recentHistoryText(const DetailContext &context);
// Where the installed version came from and what vouched for its download, from the app's
// newest usable history entry when that entry installed the version on disk.
std::optional<QString> downloadDetails(const AppRecord &record, const DetailContext &context);

} // namespace DetailFactChips

} // namespace quillmoss
