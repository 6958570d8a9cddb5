#include "platform/RunningCodeCheck.h"

#include "core/FileDescriptor.h"
#include "core/OutOfDescriptors.h"
#include "platform/Digest.h"
#include "platform/SealDigest.h"
#include "platform/SealStorage.h"
#include "platform/SealTrust.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillmoss {

namespace {

// Why a read of the bundle failed. One that found no descriptor left says nothing of the
// bundle, and is told apart so that the log does not blame the peer's code for it. errno is
// cleared before each step, so what is left in it is the step's own failure.
PeerRefusal readFailure(const Deadline &deadline, PeerRefusal otherwise)
{
    const int error = errno;
    if (deadline.hasPassed())
        return PeerRefusal::timedOut;
    return isOutOfDescriptors(error) ? PeerRefusal::outOfDescriptors : otherwise;
}

Result<void, PeerRefusal> checkSeal(const CodeSeal &seal, const CodeRequirement &requirement,
                                    const TrustStore &trustStore)
{
    const SealTrust::Vouched vouched = SealTrust::verify(seal, trustStore);
    if (vouched.status == CodeSignStatus::signatureUntrusted)
        return fail(PeerRefusal::untrustedSeal);
    if (vouched.status != CodeSignStatus::valid)
        return fail(PeerRefusal::invalidSeal);
    if (!requirement.isSatisfiedBy(SealTrust::information(seal, vouched)))
        return fail(PeerRefusal::requirementNotMet);
    return {};
}

// The file that runs is read through a descriptor that is checked to be it, so the digest
// compared is that of the code the process runs, whatever the name holds meanwhile. Answers
// that file as the walk of the bundle will meet it, with its digest.
Result<SealWalkOptions::KnownFile, PeerRefusal> checkExecutable(const QString &bundle, const QString &executable,
                                                                const ProcessEntry::FileIdentity &running,
                                                                const CodeSeal &seal, const Deadline &deadline)
{
    const QString path = QFileInfo(executable).canonicalFilePath();
    if (!path.startsWith(bundle + u'/'))
        return fail(PeerRefusal::executableNotSealed);
    const QString relative = path.mid(bundle.size() + 1);
    const auto sealed = std::find_if(seal.files.cbegin(), seal.files.cend(), [&](const SealedFile &file) {
        return file.path == relative && file.kind == SealedFile::Kind::file;
    });
    if (sealed == seal.files.cend())
        return fail(PeerRefusal::executableNotSealed);

    errno = 0;
    const FileDescriptor file = FileDescriptor::openWithoutLinks(path, O_RDONLY | O_NONBLOCK);
    if (!file.isOpen())
        return fail(readFailure(deadline, PeerRefusal::executableNotSealed));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)
        || !(ProcessEntry::FileIdentity{status.st_dev, status.st_ino} == running))
        return fail(PeerRefusal::executableNotSealed);
    const auto digest = Digest::ofDescriptor(Digest::Algorithm::sha256, file.get(), -1, deadline);
    if (!digest)
        return fail(deadline.hasPassed() ? PeerRefusal::timedOut : PeerRefusal::executableNotSealed);
    const QString sha256 = QString::fromLatin1(digest->toHex());
    if (sha256 != sealed->value)
        return fail(PeerRefusal::executableNotSealed);
    return SealWalkOptions::KnownFile{relative, status.st_dev, status.st_ino, sha256};
}

// The seal's entries as a listing shows them: files without their digests.
QList<SealedFile> listed(QList<SealedFile> files)
{
    for (SealedFile &file : files) {
        if (file.kind == SealedFile::Kind::file)
            file.value.clear();
    }
    return files;
}

} // namespace

Result<void, PeerRefusal> RunningCodeCheck::check(const QString &bundle, const QString &executable,
                                                  const ProcessEntry::FileIdentity &running,
                                                  const CodeRequirement &requirement, const TrustStore &trustStore,
                                                  const Deadline &deadline)
{
    const QString root = QFileInfo(bundle).canonicalFilePath();
    if (root.isEmpty())
        return fail(PeerRefusal::notAnApp);
    errno = 0;
    const SealStorage::Stored stored = SealStorage::read(root);
    if (stored.state == SealStorage::Stored::State::absent)
        return fail(readFailure(deadline, PeerRefusal::notSigned));
    if (!stored.seal || !stored.isBundle)
        return fail(readFailure(deadline, PeerRefusal::invalidSeal));
    const CodeSeal &seal = *stored.seal;
    if (Result<void, PeerRefusal> vouched = checkSeal(seal, requirement, trustStore); !vouched)
        return vouched;
    Result<SealWalkOptions::KnownFile, PeerRefusal> runs = checkExecutable(root, executable, running, seal, deadline);
    if (!runs)
        return fail(runs.error());

    // A walk that finds more entries than the seal lists stops there: they cannot match. The
    // file that runs was just read; it is not read again.
    const SealWalkOptions options{deadline, seal.files.size(), *runs};
    errno = 0;
    const auto listing = SealDigest::bundleListing(root, stored.sealPath, options);
    if (!listing)
        return fail(readFailure(deadline, PeerRefusal::bundleChanged));
    if (*listing != listed(seal.files))
        return fail(PeerRefusal::bundleChanged);
    errno = 0;
    const auto files = SealDigest::bundleFiles(root, stored.sealPath, false, options);
    if (!files)
        return fail(readFailure(deadline, PeerRefusal::contentChanged));
    if (*files != seal.files)
        return fail(PeerRefusal::contentChanged);
    return {};
}

} // namespace quillmoss
