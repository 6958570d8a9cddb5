#pragma once

#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/RawEnum.h"
#include "core/Timestamp.h"
#include "download/UpdateVerification.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace quillmoss {

// One finished action (an update, failure, rollback, reinstall, data backup or restore, tool
// update or repair, move export or import), as the history keeps it. The code that did the
// work fills in every field; nothing changes an entry after it is recorded.
struct HistoryEntry {
    enum class Kind { app, tool, move, data };
    enum class Trigger { you, automatic, security, onQuit, quietHours };

    struct Outcome {
        struct Updated {
            bool operator==(const Updated &) const = default;
        };
        struct Failed {
            QString reason; // shown to the user
            bool operator==(const Failed &) const = default;
        };
        struct RolledBack {
            bool operator==(const RolledBack &) const = default;
        };
        struct Installed {
            bool operator==(const Installed &) const = default;
        };
        struct Exported {
            qint64 apps = 0;
            bool operator==(const Exported &) const = default;
        };
        struct Imported {
            qint64 installed = 0;
            qint64 of = 0;
            bool operator==(const Imported &) const = default;
        };
        struct DataBackedUp {
            bool operator==(const DataBackedUp &) const = default;
        };
        struct DataRestored {
            Timestamp from; // the snapshot's date
            bool operator==(const DataRestored &) const = default;
        };
        using Value =
            std::variant<Updated, Failed, RolledBack, Installed, Exported, Imported, DataBackedUp, DataRestored>;

        Value value;

        bool operator==(const Outcome &) const = default;
    };

    QUuid id;
    Timestamp date;
    Kind kind = Kind::app;
    QString itemID;
    QString name;
    QString from;
    QString to;
    QString source;
    Trigger trigger = Trigger::you;
    Outcome outcome;
    std::optional<QUrl> appPath;
    std::optional<UpdateVerification> verification;
    std::optional<QString> note;

    bool operator==(const HistoryEntry &) const = default;
};

template <>
struct EnumCases<HistoryEntry::Kind> {
    static constexpr std::array<std::pair<HistoryEntry::Kind, const char16_t *>, 4> table{{
        {HistoryEntry::Kind::app, u"app"},
        {HistoryEntry::Kind::tool, u"tool"},
        {HistoryEntry::Kind::move, u"move"},
        {HistoryEntry::Kind::data, u"data"},
    }};
};

template <>
struct EnumCases<HistoryEntry::Trigger> {
    static constexpr std::array<std::pair<HistoryEntry::Trigger, const char16_t *>, 5> table{{
        {HistoryEntry::Trigger::you, u"you"},
        {HistoryEntry::Trigger::automatic, u"automatic"},
        {HistoryEntry::Trigger::security, u"security"},
        {HistoryEntry::Trigger::onQuit, u"onQuit"},
        {HistoryEntry::Trigger::quietHours, u"quietHours"},
    }};
};

// The history file's form of an entry; the codec must run with JsonDateForm::Iso8601. The
// id is written upper-case and read in either case, but only in its 36-character form. The
// outcome is an object with one member named after its case; a case's values sit in an
// object under "_0" (or "installed"/"of", "from").
HistoryEntry decodeHistoryEntry(JsonDecoder &in);
void encodeHistoryEntry(JsonEncoder &out, const HistoryEntry &entry);

// The whole file: a compact JSON array with "/" escaped, in list order. Nothing when an entry
// cannot be written (a date that has no text form), so no entry is ever written unreadable.
std::optional<QByteArray> encodeHistoryFile(const QList<HistoryEntry> &entries);

} // namespace quillmoss
