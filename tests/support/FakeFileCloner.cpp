#include "support/FakeFileCloner.h"

namespace quillmoss::test {

FakeFileCloner::FakeFileCloner(bool clones)
    : m_clones(clones)
    , m_real(FileCloner::system())
{}

FakeFileCloner::~FakeFileCloner() = default;

QStringList FakeFileCloner::cloned() const
{
    std::lock_guard guard(m_mutex);
    return m_cloned;
}

QStringList FakeFileCloner::copied() const
{
    std::lock_guard guard(m_mutex);
    return m_copied;
}

Result<void, FileError> FakeFileCloner::clone(const QString &source, const QString &target) const
{
    {
        std::lock_guard guard(m_mutex);
        m_cloned.append(source);
    }
    if (!m_clones)
        return fail(FileError{target, QStringLiteral("Operation not supported")});
    return m_real->clone(source, target);
}

Result<void, FileError> FakeFileCloner::copy(const QString &source, const QString &target) const
{
    {
        std::lock_guard guard(m_mutex);
        m_copied.append(source);
        if (failCopyAt == m_copied.size() - 1)
            return fail(FileError{target, QStringLiteral("No space left on device")});
    }
    return m_real->copy(source, target);
}

} // namespace quillmoss::test
