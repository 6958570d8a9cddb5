#include "platform/FileViewer.h"

#include "platform/PlatformLog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QUrl>

namespace quillmoss {

namespace {

class FileManagerViewer final : public FileViewer
{
public:
    explicit FileManagerViewer(QDBusConnection bus)
        : m_bus(std::move(bus))
    {}

    void reveal(const QString &path) override
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher *done) {
            if (done->isError())
                qCDebug(lcPlatform) << "the file manager did not show the file:" << done->error().message();
            done->deleteLater();
        });
    }

private:
    QDBusConnection m_bus;
};

} // namespace

std::unique_ptr<FileViewer> FileViewer::fileManager(QDBusConnection bus)
{
    return std::make_unique<FileManagerViewer>(std::move(bus));
}

std::unique_ptr<FileViewer> FileViewer::desktop()
{
    return fileManager(QDBusConnection::sessionBus());
}

} // namespace quillmoss
