#include "history/HistoryEntry.h"

#include "core/SwiftJsonWriter.h"

#include <QJsonArray>

#include <cmath>

namespace quillmoss {

namespace {

using Outcome = HistoryEntry::Outcome;

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// QUuid also takes braces and other spellings; the file only ever holds the bare form.
std::optional<QUuid> uuidFromCanonicalText(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text.at(i) != u'-' : !isHexDigit(text.at(i)))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QUuid> readUuid(const QJsonValue &value, JsonDecoder &at)
{
    const std::optional<QString> text = jsonRead::text(value, at);
    if (!text)
        return std::nullopt;
    std::optional<QUuid> uuid = uuidFromCanonicalText(*text);
    if (!uuid)
        at.reject(DecodeError::Kind::DataCorrupted,
                  QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return uuid;
}

QJsonValue writeUuid(const QUuid &id, const JsonEncoder &)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

Outcome::Value decodeOutcome(JsonDecoder &in)
{
    switch (in.enumCase({u"updated", u"failed", u"rolledBack", u"installed", u"exported", u"imported", u"dataBackedUp",
                         u"dataRestored"})) {
    case 0:
        return Outcome::Updated{};
    case 1:
        return Outcome::Failed{in.caseValue(u"failed", jsonRead::text)};
    case 2:
        return Outcome::RolledBack{};
    case 3:
        return Outcome::Installed{};
    case 4:
        return Outcome::Exported{in.caseValue(u"exported", jsonRead::integer)};
    case 5: {
        JsonDecoder values = in.member(u"imported", in.object().value(u"imported"));
        Outcome::Imported imported;
        imported.installed = values.integer(u"installed");
        imported.of = values.integer(u"of");
        return imported;
    }
    case 6:
        return Outcome::DataBackedUp{};
    case 7: {
        JsonDecoder values = in.member(u"dataRestored", in.object().value(u"dataRestored"));
        return Outcome::DataRestored{values.date(u"from")};
    }
    default:
        // The decoder has recorded why; the entry is dropped whatever this answers.
        return Outcome::Updated{};
    }
}

void encodeOutcome(JsonEncoder &out, const Outcome &outcome)
{
    std::visit(
        [&out](const auto &value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, Outcome::Updated>)
                out.enumCase(u"updated");
            else if constexpr (std::is_same_v<Case, Outcome::Failed>)
                out.enumCase(u"failed", [&](JsonEncoder &values) { values.text(u"_0", value.reason); });
            else if constexpr (std::is_same_v<Case, Outcome::RolledBack>)
                out.enumCase(u"rolledBack");
            else if constexpr (std::is_same_v<Case, Outcome::Installed>)
                out.enumCase(u"installed");
            else if constexpr (std::is_same_v<Case, Outcome::Exported>)
                out.enumCase(u"exported", [&](JsonEncoder &values) { values.integer(u"_0", value.apps); });
            else if constexpr (std::is_same_v<Case, Outcome::Imported>)
                out.enumCase(u"imported", [&](JsonEncoder &values) {
                    values.integer(u"installed", value.installed);
                    values.integer(u"of", value.of);
                });
            else if constexpr (std::is_same_v<Case, Outcome::DataBackedUp>)
                out.enumCase(u"dataBackedUp");
            else
                out.enumCase(u"dataRestored", [&](JsonEncoder &values) { values.date(u"from", value.from); });
        },
        outcome.value);
}

Outcome decodeOutcomeRecord(JsonDecoder &in)
{
    return Outcome{decodeOutcome(in)};
}

bool hasTextForm(Timestamp date)
{
    return !date.toIso8601().isEmpty();
}

bool isWritable(const HistoryEntry &entry)
{
    if (!hasTextForm(entry.date))
        return false;
    if (const auto *restored = std::get_if<Outcome::DataRestored>(&entry.outcome.value))
        return hasTextForm(restored->from);
    return true;
}

} // namespace

HistoryEntry decodeHistoryEntry(JsonDecoder &in)
{
    HistoryEntry entry;
    entry.id = in.required(u"id", readUuid);
    entry.date = in.date(u"date");
    entry.kind = in.rawEnum(u"kind", fromRawValue<HistoryEntry::Kind>);
    entry.itemID = in.text(u"itemID");
    entry.name = in.text(u"name");
    entry.from = in.text(u"from");
    entry.to = in.text(u"to");
    entry.source = in.text(u"source");
    entry.trigger = in.rawEnum(u"trigger", fromRawValue<HistoryEntry::Trigger>);
    entry.outcome = in.record(u"outcome", decodeOutcomeRecord);
    entry.appPath = in.optionalUrl(u"appPath");
    entry.verification = in.optionalRecord(u"verification", decodeUpdateVerification);
    entry.note = in.optionalText(u"note");
    return entry;
}

void encodeHistoryEntry(JsonEncoder &out, const HistoryEntry &entry)
{
    out.member(u"id", entry.id, writeUuid);
    out.date(u"date", entry.date);
    out.rawEnum(u"kind", entry.kind, rawValue<HistoryEntry::Kind>);
    out.text(u"itemID", entry.itemID);
    out.text(u"name", entry.name);
    out.text(u"from", entry.from);
    out.text(u"to", entry.to);
    out.text(u"source", entry.source);
    out.rawEnum(u"trigger", entry.trigger, rawValue<HistoryEntry::Trigger>);
    out.record(u"outcome", entry.outcome, encodeOutcome);
    out.url(u"appPath", entry.appPath);
    out.record(u"verification", entry.verification, encodeUpdateVerification);
    out.text(u"note", entry.note);
}

std::optional<QByteArray> encodeHistoryFile(const QList<HistoryEntry> &entries)
{
    QJsonArray items;
    for (const HistoryEntry &entry : entries) {
        if (!isWritable(entry))
            return std::nullopt;
        items.append(encodeRecord(entry, encodeHistoryEntry, JsonDateForm::Iso8601));
    }
    return SwiftJsonWriter::write(items, SwiftJsonOptions{.pretty = false, .escapeSlashes = true});
}

} // namespace quillmoss
