#pragma once

#include "core/Result.h"
#include "platform/PeerRefusal.h"
#include "platform/ProcessEntry.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace quillmoss {

// What runs in a peer beside the file it was checked to run. A peer that runs the sealed
// program but was started with a library preloaded, maps a library from a folder its user can
// write, or is traced, does what its starter wants: it is the program and nothing else, or it
// is refused. Read through the peer's process folder, around the check of its seal: the files
// it maps are listed before, and listed again after, so that a file of its bundle counts only
// if it was mapped while the seal was checked.
class PeerLoadedCode
{
public:
    // The peer's own code besides the system's: its bundle (links resolved), or, for a peer
    // checked as one file, only that file.
    PeerLoadedCode(std::optional<QString> bundle, ProcessEntry::FileIdentity executable);

    // Its environment and the files it maps, before its seal is checked.
    Result<void, PeerRefusal> before(const ProcessEntry &peer);
    // The files it maps once more, and whether it is traced, after.
    Result<void, PeerRefusal> after(const ProcessEntry &peer) const;

    // Whether the loader or Qt takes code from where the variable points.
    static bool isLoaderVariable(QByteArrayView name);
    // Whether `path` is a file of the system's library folders that only root may change: the
    // file and every folder above it owned by root and writable by no one else.
    static bool isSystemLibrary(const QByteArray &path);

private:
    // The peer's own files among `files`, or why one of them is not allowed.
    Result<QList<ProcessEntry::FileIdentity>, PeerRefusal>
    ownFiles(const std::optional<QList<ProcessEntry::MappedFile>> &files) const;

    QByteArray m_bundle;
    ProcessEntry::FileIdentity m_executable;
    QList<ProcessEntry::FileIdentity> m_mappedBefore;
};

} // namespace quillmoss
