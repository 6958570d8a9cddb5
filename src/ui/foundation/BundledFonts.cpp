/*
 * Finds the app's font files under a resource root and registers them with Qt. Both lists of faces
 * go through one search, which keeps the order of the names.
 */
#include "ui/foundation/BundledFonts.h"

#include <QFileInfo>
#include <QFontDatabase>

#include <initializer_list>

namespace quillmoss {

namespace {

QStringList fontFiles(const QString &resources, std::initializer_list<const char *> faces)
{
    QStringList files;
    for (const char *face : faces) {
        const QString name = QString::fromLatin1(face) + QStringLiteral(".ttf");
        // The "Fonts" folder is tried first and the search stops at the first hit, so a face
        // present in both places is listed once. For ":" that means ":/Fonts/Archivo-Regular.ttf",
        // then ":/Archivo-Regular.ttf".
        for (const QString &candidate : {resources + QStringLiteral("/Fonts/") + name, resources + u'/' + name}) {
            if (QFileInfo(candidate).isFile()) {
                files.append(candidate);
                break;
            }
        }
    }
    return files;
}

} // namespace

QStringList bundledFontFiles(const QString &resources)
{
    return fontFiles(resources, {"Archivo-Regular", "Archivo-Medium", "Archivo-ExtraBold"});
}

QStringList tabularFontFiles(const QString &resources)
{
    return fontFiles(resources, {"ArchivoTabular-Regular", "ArchivoTabular-Medium", "ArchivoTabular-ExtraBold"});
}

void registerBundledFonts(const QString &resources)
{
    for (const QString &file : bundledFontFiles(resources) + tabularFontFiles(resources))
        QFontDatabase::addApplicationFont(file);
}

} // namespace quillmoss
