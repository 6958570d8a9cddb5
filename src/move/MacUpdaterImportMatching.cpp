#include "core/VersionComparator.h"
#include "move/MacUpdaterImport.h"

#include <QDir>
#include <QUrl>

#include <utility>

namespace quillmoss::MacUpdaterImport {

namespace {

// The last component of a path, its extension dropped, lower-cased: "/Applications/Foo
// Bar.app/" → "foo bar".
QString bundleName(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    QString last = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = last.lastIndexOf(u'.');
    if (dot > 0)
        last.truncate(dot);
    return last.toLower();
}

// Blanks are spaces, tabs and the other space separators; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<PropertyValue> member(const Settings &settings, const QString &key)
{
    const auto found = settings.constFind(key);
    return found == settings.cend() ? std::nullopt : std::optional(*found);
}

bool compareLower(const QString &a, const QString &b)
{
    return VersionComparator::compareVersions(a, b) == VersionOrder::ascending;
}

std::optional<QString> firstResolved(const QStringList &refs, const LookupTables &tables, const QString &homeFolder)
{
    for (const QString &reference : refs) {
        if (auto id = resolve(reference, tables, homeFolder))
            return id;
    }
    return std::nullopt;
}

void addSkips(Plan &plan, const Settings &settings, const LookupTables &tables, const QDateTime &now,
              const QString &homeFolder)
{
    for (const Entry &entry : entries(member(settings, QStringLiteral("IgnoreUpdates")), now)) {
        const std::optional<QString> id = firstResolved(entry.refs, tables, homeFolder);
        if (!id || plan.ignore.contains(*id) || entry.versions.isEmpty())
            continue;
        QString chosen = entry.versions.first();
        for (const QString &version : entry.versions) {
            if (compareLower(chosen, version))
                chosen = version;
        }
        const auto skipped = plan.skip.constFind(*id);
        if (skipped == plan.skip.cend() || compareLower(*skipped, chosen))
            plan.skip.insert(*id, chosen);
    }
}

} // namespace

QString normalizedPath(const QString &path, const QString &homeFolder)
{
    QString text = path;
    if (text == u"~" || text.startsWith(QStringLiteral("~/")))
        text = homeFolder + text.mid(1);
    if (text.startsWith(QStringLiteral("file://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid())
            text = url.path(QUrl::FullyDecoded);
    }
    text = QDir::cleanPath(text);
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    return text.toLower();
}

LookupTables lookupTables(const QList<InstalledApp> &apps, const QString &homeFolder)
{
    LookupTables tables;
    for (const InstalledApp &app : apps) {
        tables.byID.insert(app.id.toLower(), app.id);
        tables.byPath.insert(normalizedPath(app.path, homeFolder), app.id);
        tables.byName.insert(app.name.toLower(), app.id);
    }
    // A bundle's file name finds it only where no app goes by that name.
    for (const InstalledApp &app : apps) {
        const QString name = bundleName(app.path);
        if (!tables.byName.contains(name))
            tables.byName.insert(name, app.id);
    }
    return tables;
}

std::optional<QString> resolve(const QString &reference, const LookupTables &tables, const QString &homeFolder)
{
    const QString text = trimmedOfBlanks(reference);
    if (text.isEmpty())
        return std::nullopt;
    if (const auto id = tables.byID.constFind(text.toLower()); id != tables.byID.cend())
        return *id;
    if (!text.contains(u'/')) {
        QString name = text;
        if (name.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive))
            name.chop(4);
        return tables.byName.contains(name.toLower()) ? std::optional(tables.byName.value(name.toLower()))
                                                      : std::nullopt;
    }
    if (const auto id = tables.byPath.constFind(normalizedPath(text, homeFolder)); id != tables.byPath.cend())
        return *id;
    const QString name = bundleName(text);
    return tables.byName.contains(name) ? std::optional(tables.byName.value(name)) : std::nullopt;
}

Plan plan(const Settings &settings, const QList<InstalledApp> &apps, const QDateTime &now, const QString &homeFolder)
{
    const LookupTables tables = lookupTables(apps, homeFolder);
    Plan plan;
    for (const Entry &entry : entries(member(settings, QStringLiteral("IgnoreApps")), now)) {
        if (auto id = firstResolved(entry.refs, tables, homeFolder))
            plan.ignore.insert(*id);
    }

    QStringList folders;
    for (const QString &folder : folderPaths(member(settings, QStringLiteral("IgnoreFolders")))) {
        const QString normalized = normalizedPath(folder, homeFolder);
        // An empty folder would stand for the root as much as "/" does.
        if (normalized != u"/" && !normalized.isEmpty())
            folders.append(normalized + u'/');
    }
    for (const InstalledApp &app : apps) {
        const QString path = normalizedPath(app.path, homeFolder);
        for (const QString &folder : std::as_const(folders)) {
            if (path.startsWith(folder))
                plan.ignore.insert(app.id);
        }
    }

    addSkips(plan, settings, tables, now, homeFolder);
    return plan;
}

} // namespace quillmoss::MacUpdaterImport
