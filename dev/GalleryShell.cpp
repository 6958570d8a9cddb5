/*
 * Renders the menu bar icon and wires up the menu commands once, in the constructor, so that
 * initial() hands out finished values. The pictures go to disk as PNG files and only their file
 * URLs are kept. The map from initial() carries a plain pointer to the commands, which stay owned
 * by the shell, so the shell has to outlive its reader.
 */
#include "GalleryShell.h"

#include "GalleryClock.h"
#include "app/MenuBarLabel.h"
#include "core/Clock.h"
#include "ui/dock/MenuBarIconRenderer.h"

#include <QColor>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QUrl>

using namespace quillmoss;

namespace {

constexpr int trayHeight = 22;

QUrl writeTrayImage(const QString &folder, qint64 count, const QColor &tint, const QString &name)
{
    const QImage glyph = QIcon(QStringLiteral(":/Assets/MenuBarIcon.svg")).pixmap(64, 64).toImage();
    // The English locale is fixed, so the count's text does not follow the language of the
    // machine.
    const QImage image =
        renderMenuBarIcon(glyph, MenuBarLabel::countText(count, QLocale(QLocale::English)), tint, trayHeight);
    // Count and tint name keep the six files apart, as in tray-1234-dark.png; the folder must
    // already exist, since saving does not create it.
    const QString path = QDir(folder).filePath(QStringLiteral("tray-%1-%2.png").arg(count).arg(name));
    image.save(path, "PNG");
    return QUrl::fromLocalFile(path);
}

} // namespace

// The commands are built from the opener and the shortcuts, so both members must stay declared
// ahead of them.
GalleryShell::GalleryShell(UserDefaults &defaults, const QString &folder)
    : m_urls(UrlOpener::desktop(QString()))
    , m_shortcuts(defaults, GalleryClock::shared())
    , m_commands({.shortcuts = m_shortcuts, .urls = *m_urls, .websiteRoot = {}, .exportApps = {}, .importApps = {}})
{
    for (const qint64 count : {0, 1, 1234})
        m_trayImages.append(
            QVariantMap{{QStringLiteral("count"), count},
                        {QStringLiteral("light"), writeTrayImage(folder, count, Qt::black, QStringLiteral("light"))},
                        {QStringLiteral("dark"), writeTrayImage(folder, count, Qt::white, QStringLiteral("dark"))}});
}

QVariantMap GalleryShell::initial()
{
    return {{QStringLiteral("commands"), QVariant::fromValue<QObject *>(&m_commands)},
            {QStringLiteral("trayImages"), m_trayImages}};
}
