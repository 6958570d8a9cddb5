#include "model/ModelUtilities.h"

#include <QCoreApplication>

namespace quillmoss {

std::optional<QString> leftInPlaceNote(const QList<QUrl> &leftInPlace)
{
    if (leftInPlace.isEmpty())
        return std::nullopt;
    return QCoreApplication::translate("Quillmoss", "Some data couldn’t be moved and was left in place: ")
           + leftInPlace.first().toLocalFile() + u'.';
}

bool isHomebrewInstalled(const SystemPaths &paths)
{
    return !paths.brewLookup().isEmpty();
}

QString appVersionString()
{
    const QString compiled = QStringLiteral(QUILLMOSS_VERSION);
    return compiled.isEmpty() ? QStringLiteral("0.0") : compiled;
}

} // namespace quillmoss
