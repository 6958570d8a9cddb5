#include "platform/RunningApps.h"

#include "core/Log.h"
#include "platform/ProcFolder.h"
#include "platform/PropertyList.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <optional>

namespace quillmoss {

namespace {

// The outermost bundle whose Contents folder holds `executable`.
std::optional<QString> bundleOf(const QString &executable)
{
    static const QString marker = QStringLiteral(".app/Contents/");
    for (qsizetype at = executable.indexOf(marker); at >= 0; at = executable.indexOf(marker, at + 1)) {
        // "Name.app", not a folder called ".app".
        if (at > 0 && executable.at(at - 1) != u'/')
            return executable.left(at + 4);
    }
    return std::nullopt;
}

class ProcessTableApps final : public RunningApps
{
public:
    ProcessTableApps(QString procFolder, std::chrono::milliseconds interval)
        : m_folder(std::move(procFolder))
    {
        m_last = readTable();
        m_timer.setInterval(interval);
        connect(&m_timer, &QTimer::timeout, this, &ProcessTableApps::poll);
        m_timer.start();
    }

    bool isRunning(const QString &bundleIdentifier) const override
    {
        const std::optional<QSet<QString>> running = readTable();
        // Not knowing counts as running: whatever waits for the app to quit keeps waiting.
        return !running || running->contains(bundleIdentifier);
    }

private:
    struct KnownBundle {
        QDateTime modified;
        QString identifier;
    };

    void poll()
    {
        std::optional<QSet<QString>> running = readTable();
        if (!running)
            return;
        QStringList ended;
        if (m_last) {
            for (const QString &identifier : std::as_const(*m_last)) {
                if (!running->contains(identifier))
                    ended.append(identifier);
            }
        }
        m_last = std::move(running);
        ended.sort();
        for (const QString &identifier : std::as_const(ended))
            Q_EMIT terminated(identifier);
    }

    std::optional<QSet<QString>> readTable() const
    {
        const std::optional<QList<pid_t>> ids = m_folder.processIDs();
        if (!ids) {
            if (!m_warned)
                qCWarning(lcPlatform).noquote()
                    << "Cannot read the process table" << m_folder.path() << "- every application counts as running";
            m_warned = true;
            return std::nullopt;
        }
        QSet<QString> running;
        for (const pid_t pid : *ids) {
            const std::optional<QString> executable = m_folder.executable(pid);
            const std::optional<QString> bundle = executable ? bundleOf(*executable) : std::nullopt;
            const QString identifier = bundle ? identifierOf(*bundle) : QString();
            if (!identifier.isEmpty())
                running.insert(identifier);
        }
        return running;
    }

    // Read again only when the bundle's Info.plist changed since.
    QString identifierOf(const QString &bundle) const
    {
        const QString infoPath = bundle + QStringLiteral("/Contents/Info.plist");
        const QDateTime modified = QFileInfo(infoPath).lastModified();
        const auto known = m_bundles.constFind(bundle);
        if (known != m_bundles.constEnd() && known->modified == modified)
            return known->identifier;
        QString identifier;
        if (const std::optional<PropertyValue> info = PropertyList::readFile(infoPath)) {
            if (const auto dictionary = info->asDictionary()) {
                const auto found = dictionary->find(QStringLiteral("CFBundleIdentifier"));
                if (found != dictionary->end())
                    identifier = found->asString().value_or(QString());
            }
        }
        m_bundles.insert(bundle, {modified, identifier});
        return identifier;
    }

    const ProcFolder m_folder;
    QTimer m_timer;
    std::optional<QSet<QString>> m_last;
    mutable QHash<QString, KnownBundle> m_bundles;
    mutable bool m_warned = false;
};

} // namespace

std::unique_ptr<RunningApps> RunningApps::processTable(QString procFolder, std::chrono::milliseconds interval)
{
    return std::make_unique<ProcessTableApps>(std::move(procFolder), interval);
}

} // namespace quillmoss
