#include "support/FakeBundleReplacer.h"

namespace quillmoss::test {

FakeBundleReplacer::FakeBundleReplacer()
    : m_real(BundleReplacer::system())
{}

QList<QStringList> FakeBundleReplacer::calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

Result<void, SystemError> FakeBundleReplacer::replace(const QString &installed, const QString &replacement) const
{
    {
        std::lock_guard guard(m_mutex);
        m_calls.append({installed, replacement});
    }
    if (refuseWith)
        return fail(SystemError::posix(*refuseWith, installed));
    return m_real->replace(installed, replacement);
}

} // namespace quillmoss::test
