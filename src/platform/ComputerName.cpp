#include "platform/ComputerName.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

namespace quillmoss {

namespace {

// The value of one assignment as the shell would read it; quotes may open and close
// anywhere, as in FOO="a b"c.
QString unquoted(const QString &text)
{
    QString value;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quote.isNull() && (c == u'"' || c == u'\'')) {
            quote = c;
        } else if (!quote.isNull() && c == quote) {
            quote = QChar();
        } else if (c == u'\\' && quote != u'\'' && i + 1 < text.size()) {
            value += text[++i];
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

std::optional<QString> prettyHostName(const QByteArray &machineInfo)
{
    std::optional<QString> found;
    for (const QByteArray &line : machineInfo.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.startsWith(QLatin1String("PRETTY_HOSTNAME=")))
            continue;
        // The last assignment wins, as when the file is sourced.
        found = unquoted(text.mid(int(sizeof("PRETTY_HOSTNAME=")) - 1)).trimmed();
    }
    if (!found || found->isEmpty())
        return std::nullopt;
    return found;
}

QString computerName(const QString &systemRoot)
{
    QFile file(systemRoot + QLatin1String("/etc/machine-info"));
    // The file is a few lines; a larger one is not a machine-info file.
    if (file.open(QIODevice::ReadOnly)) {
        if (const std::optional<QString> pretty = prettyHostName(file.read(64 * 1024)))
            return *pretty;
    }
    const QString host = QSysInfo::machineHostName().trimmed();
    return host.isEmpty() ? QStringLiteral("Mac") : host;
}

} // namespace quillmoss
