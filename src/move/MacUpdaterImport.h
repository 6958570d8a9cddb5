#pragma once

#include "platform/Platform.h"
#include "platform/PropertyValue.h"
#include "records/MacUpdaterImportPlan.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Reads the other updater's ignored apps and skipped versions and turns them into a Plan for
// the apps installed here. It only reads; the model applies what the user accepts.
namespace quillmoss::MacUpdaterImport {

using Settings = PropertyValue::Dictionary;

// The other updater's preference domain, and its file under the home folder.
QString domain();
QString settingsFile(const QString &homeFolder);

// The domain's settings when they hold anything to import, else those of the file; nothing
// when neither does or neither can be read.
std::optional<Settings> load(const DomainOpener &openDomain, const QString &homeFolder);
// A settings file in any property-list form: XML, binary or old-style text. Nothing for
// anything that is not a dictionary within the property-list readers' limits.
std::optional<Settings> readSettings(const QByteArray &bytes);
bool hasImportableKeys(const Settings &settings);

// `homeFolder` expands "~" in the other updater's paths.
Plan plan(const Settings &settings, const QList<InstalledApp> &apps, const QDateTime &now, const QString &homeFolder);

// The texts that may name one app, and the versions found with them.
struct Entry {
    QStringList refs;
    QStringList versions;

    friend bool operator==(const Entry &, const Entry &) = default;
};

// Installed app ids by lower-cased id, by normalized path and by lower-cased name.
struct LookupTables {
    QHash<QString, QString> byID;
    QHash<QString, QString> byPath;
    QHash<QString, QString> byName;
};

LookupTables lookupTables(const QList<InstalledApp> &apps, const QString &homeFolder);
std::optional<QString> resolve(const QString &reference, const LookupTables &tables, const QString &homeFolder);
QList<Entry> entries(const std::optional<PropertyValue> &value, const QDateTime &now);
QStringList versions(const PropertyValue &value, const QDateTime &now);
QStringList folderPaths(const std::optional<PropertyValue> &value);
bool isExpired(const PropertyValue::Dictionary &dictionary, const QDateTime &now);
// "2.1 (1503)" → "2.1", ">= 2.0" → "2.0"; nothing for what is no version ("latest", "5.*").
std::optional<QString> cleanedVersion(const QString &text);
// Whether `text` is a number, dot-separated numbers, then runs of letters and digits each
// after at most one of blank, ".", "_" or "-". Linear in the text's length.
bool isVersionText(QStringView text);
// "~" expanded, a file URL read as its path, "." and ".." resolved, no trailing "/", lower-cased.
QString normalizedPath(const QString &path, const QString &homeFolder);

} // namespace quillmoss::MacUpdaterImport
