#include "platform/StaticCode.h"

#include "platform/SealDigest.h"
#include "platform/SealStorage.h"
#include "platform/SealTrust.h"

#include <QFileInfo>
#include <QString>

#include <optional>

namespace quillmoss {

namespace {

const QString resourcesFolder = QStringLiteral("Contents/Resources");

QList<SealedFile> withoutResources(QList<SealedFile> files)
{
    files.removeIf([](const SealedFile &file) {
        return file.path == resourcesFolder
               || (file.path.startsWith(resourcesFolder) && file.path.at(resourcesFolder.size()) == u'/');
    });
    return files;
}

} // namespace

StaticCode::StaticCode(QString path, TrustStore trustStore)
    : m_path(std::move(path))
    , m_trustStore(std::move(trustStore))
{}

std::optional<StaticCode> StaticCode::create(const QString &path, TrustStore trustStore)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !(info.isDir() || info.isFile()))
        return std::nullopt;
    return StaticCode(info.canonicalFilePath(), std::move(trustStore));
}

CodeSignStatus StaticCode::checkValidity(quint32 flags, const CodeRequirement *requirement,
                                         const Deadline &deadline) const
{
    const SealStorage::Stored stored = SealStorage::read(m_path);
    if (stored.state == SealStorage::Stored::State::absent)
        return CodeSignStatus::notSigned;
    if (!stored.seal)
        return CodeSignStatus::signatureFailed;
    const CodeSeal &seal = *stored.seal;
    const SealTrust::Vouched vouched = SealTrust::verify(seal, m_trustStore);
    if (vouched.status != CodeSignStatus::valid)
        return vouched.status;

    const bool skipResources = stored.isBundle && (flags & CodeSignFlags::doNotValidateResources);
    const SealWalkOptions walk{.deadline = deadline};
    const auto files = stored.isBundle ? SealDigest::bundleFiles(m_path, stored.sealPath, skipResources, walk)
                                       : SealDigest::singleFile(m_path, stored.contentLength, deadline);
    if (!files)
        return CodeSignStatus::badResource;
    if (*files != (skipResources ? withoutResources(seal.files) : seal.files))
        return CodeSignStatus::badResource;

    if (requirement && !requirement->isSatisfiedBy(SealTrust::information(seal, vouched)))
        return CodeSignStatus::requirementFailed;
    return CodeSignStatus::valid;
}

std::optional<SigningInformation> StaticCode::copySigningInformation() const
{
    const SealStorage::Stored stored = SealStorage::read(m_path);
    if (!stored.seal)
        return std::nullopt;
    const SealTrust::Vouched vouched = SealTrust::verify(*stored.seal, m_trustStore);
    if (vouched.status != CodeSignStatus::valid)
        return std::nullopt;
    return SealTrust::information(*stored.seal, vouched);
}

} // namespace quillmoss
