#pragma once

#include "records/AppRecord.h"

#include <QCollator>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// The decisions of the table of pending updates, free of any view: its order, its App Store
// group, what may be ticked and how wide the action column is. Records come with their display
// names, one per record in the same order, so the caller's naming (and its cache) is kept.
class RuledTableRules
{
public:
    struct Named {
        AppRecord record;
        QString name;
    };
    using Rows = QList<Named>;
    using IdSet = QSet<QString>;
    struct Sort {
        QString key;
        bool ascending = true;
        bool operator==(const Sort &) const = default;
    };

    // "name" and "size" sort; any other key keeps the caller's order.
    static Rows sorted(Rows rows, const Sort &sort, const QCollator &collator);
    // A click on a column's header: a new column starts ascending, except sizes, which start
    // with the largest; the current column flips.
    static Sort sortBy(const Sort &current, const QString &key);
    // The update's delta, else its download, else the size on disk, else -1.
    static qint64 sizeValue(const AppRecord &record);

    // An App Store update this program cannot install: the user opens the store for it.
    static bool isStoreOnly(const AppRecord &record);
    static bool isSelectable(const AppRecord &record);
    // With the note, store-only rows go last, each group keeping its order.
    static Rows displayed(Rows sorted, bool storeNote);
    // The row the note stands above.
    static std::optional<QString> storeNoteRowID(const Rows &displayed, bool storeNote);

    static QStringList selectableIDs(const Rows &rows);
    static bool allSelected(const Rows &rows, const IdSet &selection);
    // Ticking all again clears all, extra ticks included; otherwise exactly the selectable rows.
    static IdSet selectAll(const Rows &rows, const IdSet &selection);
    static IdSet toggled(const AppRecord &record, IdSet selection);

    // The action column fits the widest button and the widest status with its inset.
    static double actionColumnWidth(double buttonWidth, double statusWidth);
    // Fade-in delay of the row at `position`, in seconds.
    static double staggerDelay(int position);
};

} // namespace quillmoss
