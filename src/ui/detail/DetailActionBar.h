#pragma once

#include "records/AppRecord.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// What the detail sheet's action bar reads besides the record, as the model says it now.
struct DetailActionFacts {
    // A job of the queue is the app's: its status takes the main button's place.
    bool hasJob = false;
    bool ignored = false;
    bool skipped = false;
    // The App Store fallback memory holds the app.
    bool storeFallback = false;
    bool canRollBack = false;
    // The version an undo of the app's rollback would return to.
    std::optional<QString> undoVersion = {};
    // Any rollback, undo or reinstall runs.
    bool rollbackRunning = false;
};

// One place of the bar: a button, or ("job") the job's status in the main button's place.
struct DetailAction {
    Q_GADGET
    QML_VALUE_TYPE(detailAction)
    Q_PROPERTY(QString action MEMBER action)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString leadingSymbol MEMBER leadingSymbol)
    Q_PROPERTY(QString tip MEMBER tip)
    Q_PROPERTY(bool enabled MEMBER enabled)

public:
    QString action = {};
    QString title = {};
    // A QMButtonKind raw value.
    QString kind = {};
    QString leadingSymbol = {};
    QString tip = {};
    bool enabled = true;

    bool operator==(const DetailAction &) const = default;
};

namespace DetailActionBar {

// The action names `actions` gives.
inline constexpr const char16_t *job = u"job";
inline constexpr const char16_t *update = u"update";
inline constexpr const char16_t *support = u"support";
inline constexpr const char16_t *done = u"done";
inline constexpr const char16_t *report = u"report";
inline constexpr const char16_t *releaseNotes = u"releaseNotes";
inline constexpr const char16_t *skip = u"skip";
inline constexpr const char16_t *ignore = u"ignore";
inline constexpr const char16_t *rollBack = u"rollBack";
inline constexpr const char16_t *undoRollback = u"undoRollback";

// No update is offered, no update source is known and the app is not ignored.
bool isNotTracked(const AppRecord &record, bool ignored);

// The bar's places in order.
QList<DetailAction> actions(const AppRecord &record, const DetailActionFacts &facts);

} // namespace DetailActionBar

} // namespace quillmoss
