#pragma once

#include "model/QuillmossModel.h"
#include "platform/PropertyValue.h"

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillmoss {

// The rows of the Apps page's list, worked out from the model's sections: a header per listed
// section, then its apps unless it is collapsed. While a query searches, every category but
// ignored apps is searched and nothing is collapsed, so a hidden or folded app is still found.
namespace InventoryRows {

using Status = QuillmossModel::AppStatus;

struct Row {
    bool isHeader = false;
    Status status = Status::behind;
    // "h:<raw status>" or "a:<raw status>:<bundle id>", the form a reveal names its row by.
    QString id;
    // A header: the ids of the section's listed apps, in order, and its place among the
    // listed sections. An app: its record, and whether it ends its section.
    QStringList ids;
    bool first = false;
    bool last = false;
    AppRecord record;
};

struct Input {
    QuillmossModel::StatusSections sections;
    // Untrimmed, as typed.
    QString query;
    std::function<bool(Status)> isShown;
    QSet<QString> collapsed;
    QStringList order;
    QLocale locale;
    std::function<QString(const InstalledApp &)> displayName;
};

// "behind", "not tracked", "up to date", "updates itself".
const QStringList &defaultOrder();
// The query without surrounding white space; empty is no search.
QString trimmedQuery(const QString &query);
// The section's place in `order`, else in the default order, else after everything.
int sectionRank(Status status, const QStringList &order);
// A stored order: the known names in their stored order, then the missing ones in default order.
QStringList loadOrder(const std::optional<PropertyValue> &stored);
// A stored array of strings; anything else reads as none.
QStringList storedStrings(const std::optional<PropertyValue> &stored);
// `order` (or the default) with the section swapped with its neighbour by `offset`; none when
// the section is not in it or the neighbour would lie past an end.
std::optional<QStringList> moved(const QStringList &order, Status status, int offset);
// The sections that get rows, searched or filtered, in the user's order.
QuillmossModel::StatusSections listedSections(const Input &input);
QList<Row> build(const Input &input);

} // namespace InventoryRows

} // namespace quillmoss
