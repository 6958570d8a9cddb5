#pragma once

#include "core/Deadline.h"
#include "platform/CodeRequirement.h"
#include "platform/CodeSignStatus.h"
#include "platform/SigningInformation.h"
#include "platform/TrustStore.h"

#include <QString>

#include <optional>

namespace quillmoss {

// A bundle or a single file as code whose seal can be checked: the stand-in for the
// platform's static code objects. Checks fail closed: no seal answers notSigned, and
// anything that goes wrong on the way answers an invalid status, never valid.
//
//     const auto code = StaticCode::create(path);
//     if (code && code->checkValidity(CodeSignFlags::checkAllArchitectures) == CodeSignStatus::valid) ...
class StaticCode
{
public:
    // Absent when nothing is at `path` (a link at the top is followed) or it is neither a
    // folder nor a regular file. Seals are trusted by the keys of `trustStore`.
    static std::optional<StaticCode> create(const QString &path, TrustStore trustStore = TrustStore::system());

    QString path() const { return m_path; }

    // Valid when the seal's signature verifies, its key is listed in the trust store under
    // the seal's anchor (ad-hoc seals carry their own key) for the team the seal claims (a
    // different claim is signatureFailed), every sealed file is there unchanged and nothing
    // was added, and `requirement` (when given) is satisfied. Once `deadline` passes, the files
    // are no longer read and the answer is badResource.
    CodeSignStatus checkValidity(quint32 flags = CodeSignFlags::none, const CodeRequirement *requirement = nullptr,
                                 const Deadline &deadline = {}) const;

    // The seal's facts, once its signature and key are verified (the files are not hashed:
    // that is checkValidity's job). Absent for unsigned code and for a seal that does not
    // verify, so a forged seal yields no team and no signer. The team is the one the key is
    // listed for.
    std::optional<SigningInformation> copySigningInformation() const;

private:
    StaticCode(QString path, TrustStore trustStore);

    QString m_path;
    TrustStore m_trustStore;
};

} // namespace quillmoss
