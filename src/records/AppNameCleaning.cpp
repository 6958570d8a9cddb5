#include "records/AppNameCleaning.h"

#include <QStringView>

namespace quillmoss::AppScanner {

const QString invisibleNameCharacters = QStringLiteral(
    u"\u061C\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2060\u2066\u2067\u2068\u2069\uFEFF");

QString cleanName(const QString &name, const QString &fallback)
{
    QString visible;
    visible.reserve(name.size());
    // All 17 characters lie in the Basic Multilingual Plane, so testing UTF-16 units one by one
    // never splits a surrogate pair it should have removed.
    for (const QChar character : name) {
        if (!invisibleNameCharacters.contains(character))
            visible.append(character);
    }
    const QString trimmed = visible.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

} // namespace quillmoss::AppScanner
