/*
 * Reads the listed resources in table order, afresh at each call, and joins them into one text.
 */
#include "ui/settings/LicenseNotices.h"

#include <QFile>
#include <QStringList>

namespace quillmoss {

namespace {

struct Notice {
    // Null for a text that stands without a heading.
    const char *heading;
    const char *resource;
};

constexpr Notice notices[] = {
    {nullptr, ":/Licenses/notices.txt"},
    {"Archivo typeface", ":/Licenses/Archivo-OFL.txt"},
    {"Lucide icons", ":/Licenses/Lucide-LICENSE.txt"},
};

} // namespace

QString LicenseNotices::text()
{
    QStringList parts;
    for (const Notice &notice : notices) {
        QFile file(QString::fromLatin1(notice.resource));
        // A resource that does not open is passed over together with its heading, so no heading is
        // left without a body.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString body = QString::fromUtf8(file.readAll()).trimmed();
        parts.append(notice.heading ? QString::fromLatin1(notice.heading) + QStringLiteral("\n\n") + body : body);
    }
    return parts.join(QStringLiteral("\n\n\n"));
}

} // namespace quillmoss
