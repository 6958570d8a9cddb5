#include "tools/LoginEnvironment.h"

#include <QStringView>

namespace quillmoss::LoginEnvironment {

QStringList shellArguments(const QString &shell)
{
    const QString markerText = QString::fromUtf16(marker);
    const QString script = QStringLiteral("printf '%s' '%1'; /usr/bin/env -0; printf '%s' '%1'").arg(markerText);
    if (shell.endsWith(u"fish"))
        return {QStringLiteral("-l"), QStringLiteral("-c"), script};
    return {QStringLiteral("-i"), QStringLiteral("-l"), QStringLiteral("-c"), script};
}

Environment parse(const QByteArray &output)
{
    Environment environment;
    const QString text = QString::fromUtf8(output);
    const QList<QStringView> pieces = QStringView(text).split(QStringView(marker));
    if (pieces.size() < 3)
        return environment;
    for (const QStringView entry : pieces.at(1).split(u'\0', Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QStringView key = entry.first(equals);
        if (key == u"_" || key == u"PWD" || key == u"OLDPWD" || key == u"SHLVL")
            continue;
        environment.insert(key.toString(), entry.sliced(equals + 1).toString());
    }
    return environment;
}

} // namespace quillmoss::LoginEnvironment
