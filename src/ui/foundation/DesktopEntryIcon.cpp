/*
 * Finds an icon file from a desktop entry by narrowing text down to a path. iconKey() picks the
 * Icon value out of the entry, and the value is then either checked as an absolute path or handed
 * to themeIcon(), which probes a fixed list of places in order. A step that comes up empty ends
 * the search with nothing.
 */
#include "ui/foundation/DesktopEntryIcon.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace quillmoss {

namespace {

// Desktop entries are a few kilobytes; a larger file is no entry worth reading.
constexpr qsizetype maxEntryBytes = 256 * 1024;

std::optional<QString> iconKey(const QString &entry)
{
    bool inMainGroup = false;
    for (const QStringView line : QStringView(entry).split(u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inMainGroup = trimmed == u"[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || !trimmed.startsWith(u"Icon"))
            continue;
        // What follows the four letters must be an equals sign, spaces aside: "Icon = app" gives
        // "app", while "Icon[de]=app" is passed over and the search goes on.
        const QStringView rest = trimmed.mid(4).trimmed();
        if (rest.startsWith(u'='))
            return rest.mid(1).trimmed().toString();
    }
    return std::nullopt;
}

bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile();
}

std::optional<QString> themeIcon(const QString &name)
{
    // The name is pasted into the relative paths below, so it is refused before any lookup if it
    // could change their folder.
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)) || name.startsWith(u'.'))
        return std::nullopt;
    static const char *const sizes[] = {"512x512", "256x256", "128x128", "96x96", "64x64", "48x48", "32x32"};
    QStringList candidates;
    for (const char *size : sizes)
        candidates.append(QStringLiteral("icons/hicolor/%1/apps/%2.png").arg(QLatin1String(size), name));
    candidates.append(QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(name));
    // The empty suffix serves names that already carry their extension: "app.png" is found as
    // pixmaps/app.png.
    for (const char *suffix : {".png", ".svg", ".xpm", ""})
        candidates.append(QStringLiteral("pixmaps/") + name + QLatin1String(suffix));
    // The order of candidates outranks the order of data folders: a 512x512 picture in the last
    // folder beats a 256x256 one in the first.
    for (const QString &candidate : std::as_const(candidates)) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, candidate);
        if (!found.isEmpty() && isRegularFile(found))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> desktopEntryIconFile(const QString &entryPath)
{
    const std::optional<QByteArray> bytes = readRegularFilePrefix(entryPath, maxEntryBytes);
    if (!bytes)
        return std::nullopt;
    const std::optional<QString> icon = iconKey(QString::fromUtf8(*bytes));
    if (!icon || icon->isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(*icon))
        return isRegularFile(*icon) ? icon : std::nullopt;
    return themeIcon(*icon);
}

} // namespace quillmoss
