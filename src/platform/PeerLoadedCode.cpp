#include "platform/PeerLoadedCode.h"

#include <QFile>

#include <array>

#include <sys/stat.h>

namespace quillmoss {

namespace {

// Where the system's package manager puts libraries and Qt's plugins and QML modules; the
// loader itself lives there too.
constexpr std::array systemLibraryRoots{"/usr/lib/", "/usr/lib64/", "/usr/lib32/", "/usr/libx32/",
                                        "/lib/",     "/lib64/",     "/lib32/",     "/usr/local/lib/"};

bool isRootsAlone(const struct stat &status)
{
    return status.st_uid == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool isUnderSystemRoot(const QByteArray &path)
{
    for (const char *root : systemLibraryRoots) {
        if (path.startsWith(root))
            return true;
    }
    return false;
}

std::optional<ProcessEntry::FileIdentity> identityOf(const QByteArray &path)
{
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return ProcessEntry::FileIdentity{status.st_dev, status.st_ino};
}

} // namespace

PeerLoadedCode::PeerLoadedCode(std::optional<QString> bundle, ProcessEntry::FileIdentity executable)
    : m_bundle(bundle ? QFile::encodeName(*bundle) + '/' : QByteArray())
    , m_executable(executable)
{}

bool PeerLoadedCode::isLoaderVariable(QByteArrayView name)
{
    static constexpr std::array variables{
        "LD_PRELOAD",       "LD_LIBRARY_PATH", "LD_AUDIT", "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH",
        "QML2_IMPORT_PATH", "QML_IMPORT_PATH"};
    for (const char *variable : variables) {
        if (name == QByteArrayView(variable))
            return true;
    }
    return false;
}

bool PeerLoadedCode::isSystemLibrary(const QByteArray &path)
{
    // The kernel gives resolved paths; one with "." or ".." parts, or a link on the way, is
    // not one the loader was given from the system's folders.
    if (!isUnderSystemRoot(path) || path.contains("/./") || path.contains("/../") || path.contains("//"))
        return false;
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) || !isRootsAlone(status))
        return false;
    for (qsizetype slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/', slash - 1)) {
        const QByteArray folder = path.left(slash);
        if (::lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || !isRootsAlone(status))
            return false;
    }
    return ::lstat("/", &status) == 0 && isRootsAlone(status);
}

Result<QList<ProcessEntry::FileIdentity>, PeerRefusal>
PeerLoadedCode::ownFiles(const std::optional<QList<ProcessEntry::MappedFile>> &files) const
{
    if (!files)
        return fail(PeerRefusal::unreadablePeer);
    QList<ProcessEntry::FileIdentity> own;
    for (const ProcessEntry::MappedFile &file : *files) {
        // A memory file holds what the process itself wrote into it (Qt's QML compiler puts its
        // code there), as anonymous memory does: no file of anyone else's.
        if (file.path.startsWith("/memfd:"))
            continue;
        // The bundle's files are told by what the path holds now: a file mapped and then
        // moved in, or removed, is not the one the seal lists there.
        const bool inBundle = !m_bundle.isEmpty() && file.path.startsWith(m_bundle);
        if (file.file == m_executable || (inBundle && identityOf(file.path) == file.file))
            own.append(file.file);
        else if (!isSystemLibrary(file.path))
            return fail(PeerRefusal::foreignCode);
    }
    return own;
}

Result<void, PeerRefusal> PeerLoadedCode::before(const ProcessEntry &peer)
{
    const std::optional<QList<QByteArray>> names = peer.environmentNames();
    if (!names)
        return fail(PeerRefusal::unreadablePeer);
    for (const QByteArray &name : *names) {
        if (isLoaderVariable(name))
            return fail(PeerRefusal::loaderVariable);
    }
    Result<QList<ProcessEntry::FileIdentity>, PeerRefusal> own = ownFiles(peer.executableMappings());
    if (!own)
        return fail(own.error());
    m_mappedBefore = std::move(*own);
    return {};
}

Result<void, PeerRefusal> PeerLoadedCode::after(const ProcessEntry &peer) const
{
    const Result<QList<ProcessEntry::FileIdentity>, PeerRefusal> own = ownFiles(peer.executableMappings());
    if (!own)
        return fail(own.error());
    for (const ProcessEntry::FileIdentity &file : *own) {
        if (!m_mappedBefore.contains(file))
            return fail(PeerRefusal::foreignCode);
    }
    const std::optional<pid_t> tracer = peer.tracer();
    if (!tracer)
        return fail(PeerRefusal::unreadablePeer);
    if (*tracer != 0)
        return fail(PeerRefusal::traced);
    return {};
}

} // namespace quillmoss
