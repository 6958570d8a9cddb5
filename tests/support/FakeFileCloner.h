#pragma once

#include "platform/FileCloner.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace quillmoss::test {

// The system's copier on a volume whose clone support the test decides: with `clones` off
// (the default) every clone fails as on a volume that cannot share blocks, so callers take the
// full copy. Records the source of every call, from whatever thread made it. With `failCopyAt`
// the full copy numbered so (0 = the first) fails and leaves nothing, as a disk that filled up
// would.
class FakeFileCloner final : public FileCloner
{
public:
    explicit FakeFileCloner(bool clones = false);
    ~FakeFileCloner() override;

    // Set before the cloner is handed out.
    std::optional<int> failCopyAt;

    QStringList cloned() const;
    QStringList copied() const;

    Result<void, FileError> clone(const QString &source, const QString &target) const override;
    Result<void, FileError> copy(const QString &source, const QString &target) const override;

private:
    bool m_clones;
    std::unique_ptr<FileCloner> m_real;
    mutable std::mutex m_mutex;
    mutable QStringList m_cloned;
    mutable QStringList m_copied;
};

} // namespace quillmoss::test
