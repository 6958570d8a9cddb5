#include "ui/foundation/BundledFonts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace quillmoss {

QStringList bundledFontFiles(const QString &resources)
{
    QStringList files;
    for (const char *face : {"Archivo-Regular", "Archivo-Medium", "Archivo-ExtraBold"}) {
        const QString name = QString::fromLatin1(face) + QStringLiteral(".ttf");
        for (const QString &candidate : {resources + QStringLiteral("/Fonts/") + name, resources + u'/' + name}) {
            if (QFileInfo(candidate).isFile()) {
                files.append(candidate);
                break;
            }
        }
    }
    return files;
}

void registerBundledFonts(const QString &resources)
{
    for (const QString &file : bundledFontFiles(resources))
        QFontDatabase::addApplicationFont(file);
}

} // namespace quillmoss
