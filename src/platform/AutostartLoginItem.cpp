#include "platform/LoginItem.h"

#include "core/AtomicFile.h"
#include "platform/PlatformLog.h"

#include <QFile>
#include <QStandardPaths>

namespace quillmoss {

namespace {

// An Exec value is split on spaces and unquoted by the reader, so the path goes in double
// quotes with the characters that stay special inside them escaped.
QString quotedExecArgument(const QString &path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

class AutostartLoginItem final : public LoginItem
{
public:
    AutostartLoginItem(QString executable, QString configFolder)
        : m_executable(std::move(executable))
        , m_path(configFolder + QStringLiteral("/autostart/quillmoss.desktop"))
    {}

    Status status() const override
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return Status::notRegistered;
        // A desktop file holds a few short lines; a larger one is not ours to read in full.
        const QByteArray bytes = file.read(64 * 1024);
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.trimmed() == "Hidden=true")
                return Status::notRegistered;
        }
        return Status::enabled;
    }

    bool registerItem() override
    {
        const QByteArray entry = QStringLiteral("[Desktop Entry]\n"
                                                "Type=Application\n"
                                                "Name=Quillmoss\n"
                                                "Exec=%1 %2\n"
                                                "X-GNOME-Autostart-enabled=true\n")
                                     .arg(quotedExecArgument(m_executable), QLatin1String(loginItemArgument))
                                     .toUtf8();
        const auto written = AtomicFile::write(m_path, entry, AtomicFile::Folder::Create);
        if (!written.isOk())
            qCWarning(lcPlatform).noquote() << "Could not write the autostart entry" << m_path;
        return written.isOk();
    }

    bool unregisterItem() override
    {
        if (!QFile::exists(m_path) || QFile::remove(m_path))
            return true;
        qCWarning(lcPlatform).noquote() << "Could not remove the autostart entry" << m_path;
        return false;
    }

private:
    QString m_executable;
    QString m_path;
};

} // namespace

std::unique_ptr<LoginItem> LoginItem::autostartEntry(QString executable, QString configFolder)
{
    if (configFolder.isEmpty())
        configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return std::make_unique<AutostartLoginItem>(std::move(executable), std::move(configFolder));
}

} // namespace quillmoss
