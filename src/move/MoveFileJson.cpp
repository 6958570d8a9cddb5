#include "core/Base64.h"
#include "core/JsonDecoder.h"
#include "core/JsonEncoder.h"
#include "core/SwiftJsonWriter.h"
#include "move/MoveFile.h"

#include <QJsonArray>

namespace quillmoss {

namespace {

QJsonValue base64(const QByteArray &bytes, const JsonEncoder &)
{
    return QString::fromLatin1(bytes.toBase64());
}

void encodeApp(JsonEncoder &out, const MoveFile::App &app)
{
    out.text(u"bundleID", app.bundleID);
    out.text(u"name", app.name);
    out.text(u"fileName", app.fileName);
    out.text(u"version", app.version);
    out.text(u"teamID", app.teamID);
    out.text(u"homebrewToken", app.homebrewToken);
    out.boolean(u"fromAppStore", app.fromAppStore);
    out.url(u"feedURL", app.feedURL);
    out.url(u"webPage", app.webPage);
    out.member(u"icon", app.icon, base64);
}

void encodeTools(JsonEncoder &out, const MoveFile::Tools &tools)
{
    out.array(u"homebrew", tools.homebrew, jsonWrite::text);
    out.array(u"npm", tools.npm, jsonWrite::text);
    out.array(u"pnpm", tools.pnpm, jsonWrite::text);
    out.array(u"uv", tools.uv, jsonWrite::text);
}

void encodeSettings(JsonEncoder &out, const MoveFile::Settings &settings)
{
    out.array(u"manualOnly", settings.manualOnly, jsonWrite::text);
    out.array(u"ignored", settings.ignored, jsonWrite::text);
    out.text(u"theme", settings.theme);
}

void encodeFile(JsonEncoder &out, const MoveFile &file)
{
    out.integer(u"format", file.format);
    out.date(u"createdAt", file.createdAt);
    out.text(u"macName", file.macName);
    out.array(u"apps", file.apps, jsonWrite::record(encodeApp));
    out.record(u"tools", file.tools, encodeTools);
    out.record(u"settings", file.settings, encodeSettings);
}

std::optional<QByteArray> icon(const QJsonValue &value, JsonDecoder &at)
{
    const std::optional<QString> text = jsonRead::text(value, at);
    if (!text)
        return std::nullopt;
    std::optional<QByteArray> bytes = decodeBase64(QStringView(*text));
    if (!bytes)
        at.reject(DecodeError::Kind::DataCorrupted, QStringLiteral("Encountered Data is not valid Base64."));
    return bytes;
}

// An internet date-time with its zone, "Z" or an offset, to the whole second.
std::optional<Timestamp> exportDate(const QJsonValue &value, JsonDecoder &at)
{
    const std::optional<QString> text = jsonRead::text(value, at);
    if (!text)
        return std::nullopt;
    std::optional<Timestamp> date;
    if (!text->contains(u'.'))
        date = Timestamp::fromIso8601(*text);
    if (!date)
        at.reject(DecodeError::Kind::DataCorrupted, QStringLiteral("Expected date string to be ISO8601-formatted."));
    return date;
}

QStringList textList(JsonDecoder &in, QStringView name)
{
    return in.array(name, jsonRead::text);
}

MoveFile::App decodeApp(JsonDecoder &in)
{
    MoveFile::App app;
    app.bundleID = in.text(u"bundleID");
    app.name = in.text(u"name");
    app.fileName = in.text(u"fileName");
    app.version = in.text(u"version");
    app.teamID = in.optionalText(u"teamID");
    app.homebrewToken = in.optionalText(u"homebrewToken");
    app.fromAppStore = in.boolean(u"fromAppStore");
    app.feedURL = in.optionalUrl(u"feedURL");
    app.webPage = in.optionalUrl(u"webPage");
    app.icon = in.optional(u"icon", icon);
    return app;
}

// Counted before a single name is read, so an oversized list costs no more than its parse.
std::optional<QStringList> toolNames(const QJsonValue &value, JsonDecoder &at)
{
    if (value.isArray() && value.toArray().size() > MoveFile::Tools::maxNamesPerManager) {
        at.reject(DecodeError::Kind::DataCorrupted,
                  QStringLiteral("More than %1 names, more than any Mac has installed.")
                      .arg(MoveFile::Tools::maxNamesPerManager));
        return std::nullopt;
    }
    return jsonRead::array(jsonRead::text)(value, at);
}

MoveFile::Tools decodeTools(JsonDecoder &in)
{
    return {in.required(u"homebrew", toolNames), in.required(u"npm", toolNames), in.required(u"pnpm", toolNames),
            in.required(u"uv", toolNames)};
}

MoveFile::Settings decodeSettings(JsonDecoder &in)
{
    MoveFile::Settings settings;
    settings.manualOnly = textList(in, u"manualOnly");
    settings.ignored = textList(in, u"ignored");
    settings.theme = in.optionalText(u"theme");
    return settings;
}

MoveFile decodeFile(JsonDecoder &in)
{
    MoveFile file;
    file.format = in.integer(u"format");
    file.createdAt = in.required(u"createdAt", exportDate);
    file.macName = in.text(u"macName");
    file.apps = in.array(u"apps", jsonRead::record(decodeApp));
    file.tools = in.record(u"tools", decodeTools);
    file.settings = in.record(u"settings", decodeSettings);
    return file;
}

} // namespace

QByteArray MoveFile::encoded(const MoveFile &file)
{
    JsonEncoder out(JsonDateForm::Iso8601);
    encodeFile(out, file);
    return SwiftJsonWriter::write(out.object(), {.pretty = true, .escapeSlashes = true});
}

Result<MoveFile, DecodeError> MoveFile::decoded(const QByteArray &bytes)
{
    Result<MoveFile, DecodeError> file = decodeRecord(bytes, decodeFile, JsonDateForm::Iso8601);
    if (file && file->format != currentFormat)
        return fail(DecodeError{
            DecodeError::Kind::DataCorrupted, QStringLiteral("format"),
            QStringLiteral("Format %1 is not the one this version reads, %2.").arg(file->format).arg(currentFormat)});
    return file;
}

} // namespace quillmoss
