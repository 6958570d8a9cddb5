// The privileged helper: listens at its socket as whoever runs it (root, from its service
// unit) and serves the calls of the one app it trusts. It ends by itself once its file was
// replaced by a newer helper and no call runs, so the service manager starts the new one.
//
//     com.tidalsparrow.quillmoss.helper                        as installed
//     com.tidalsparrow.quillmoss.helper --socket PATH [--client EXECUTABLE]
//                                       [--tool-tick MS] [--tool-silence MS]
//         at PATH instead, serving exactly the client EXECUTABLE when it is given, with the
//         App Store tool's watchdog looking every MS and stopping a tool silent for MS when
//         those are given; prints "ready" once it listens
//
// The system root, trust store and tools come from the environment. It logs to standard error
// under the category "com.tidalsparrow.quillmoss.helper", which its service unit hands to the
// journal.

#include "download/HelperProtocol.h"
#include "helper/HelperListener.h"
#include "helper/HelperLog.h"
#include "helper/HelperServiceFactory.h"
#include "platform/PeerCheck.h"
#include "platform/ProcessEntry.h"
#include "platform/SystemPaths.h"
#include "platform/TrustStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoss;

namespace {

struct Options {
    std::optional<QString> socket;
    std::optional<QString> client;
    std::optional<std::chrono::milliseconds> toolTick;
    std::optional<std::chrono::milliseconds> toolSilence;
};

// A whole, positive number of milliseconds.
std::optional<std::chrono::milliseconds> milliseconds(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(value);
}

std::optional<Options> parse(const QStringList &arguments)
{
    Options options;
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == u"--socket" && !options.socket)
            options.socket = value;
        else if (name == u"--client" && !options.client && options.socket)
            options.client = value;
        else if (name == u"--tool-tick" && !options.toolTick && options.socket && milliseconds(value))
            options.toolTick = milliseconds(value);
        else if (name == u"--tool-silence" && !options.toolSilence && options.socket && milliseconds(value))
            options.toolSilence = milliseconds(value);
        else
            return std::nullopt;
    }
    if (options.client && !options.socket)
        return std::nullopt;
    return options;
}

// The file this process runs, as it was when it started.
struct OwnFile {
    QString path;
    ProcessEntry::FileIdentity identity;

    static std::optional<OwnFile> read()
    {
        const std::optional<ProcessEntry> self = ProcessEntry::open(::getpid());
        const std::optional<QByteArray> path = self ? self->executablePath() : std::nullopt;
        const std::optional<ProcessEntry::FileIdentity> identity = self ? self->executableFile() : std::nullopt;
        if (!path || !identity)
            return std::nullopt;
        return OwnFile{QFile::decodeName(*path), *identity};
    }

    // A new helper is installed in one step (a rename over this file), so another file, or
    // none, at the path means this one is old.
    bool wasReplaced() const
    {
        struct stat status {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0)
            return true;
        return !(ProcessEntry::FileIdentity{status.st_dev, status.st_ino} == identity);
    }
};

int failed(const QString &what)
{
    qCCritical(lcHelper).noquote() << "Not serving:" << what;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options) {
        std::fputs("usage: com.tidalsparrow.quillmoss.helper [--socket PATH [--client EXECUTABLE] [--tool-tick MS] "
                   "[--tool-silence MS]]\n",
                   stderr);
        return 2;
    }
    const std::optional<OwnFile> own = OwnFile::read();
    if (!own)
        return failed(QStringLiteral("cannot tell which file this process runs"));

    const SystemPaths paths = SystemPaths::fromEnvironment();
    const QString socketPath = options->socket.value_or(HelperProtocol::helperSocket(paths));
    QDir().mkpath(QFileInfo(socketPath).absolutePath());
    PeerCodeRequirement requirement{HelperProtocol::clientRequirement(), TrustStore::system()};
    if (options->client)
        requirement.executable = QFile::encodeName(QFileInfo(*options->client).canonicalFilePath());

    StoreToolWatch toolWatch;
    toolWatch.tick = options->toolTick.value_or(toolWatch.tick);
    toolWatch.silenceLimit = options->toolSilence.value_or(toolWatch.silenceLimit);
    const std::unique_ptr<HelperCalls> service = makeHelperService(paths, toolWatch);
    Result<FileDescriptor, QString> bound = HelperListener::bindSocket(socketPath);
    if (!bound)
        return failed(bound.error());
    HelperListener listener(std::move(*bound), std::move(requirement), *service);
    if (const Result<void, QString> listening = listener.listen(); !listening)
        return failed(listening.error());

    qCInfo(lcHelper).noquote() << "Listening at" << socketPath << "as user" << ::geteuid();

    bool replaced = false;
    const auto endIfDone = [&] {
        if (replaced && !listener.isBusy()) {
            qCInfo(lcHelper) << "Ending: a newer helper was installed over this one and no call runs";
            QCoreApplication::quit();
        }
    };
    QObject::connect(&listener, &HelperListener::idle, &application, endIfDone);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &application, [&] {
        replaced = replaced || own->wasReplaced();
        endIfDone();
    });
    watch.start(std::chrono::seconds(1));

    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
