#include "support/FakeVolumeInfo.h"

namespace quillmoss::test {

FakeVolumeInfo::FakeVolumeInfo()
    : m_facts(Facts{QStringLiteral("ext4"), false, 1LL << 30, 1LL << 32})
{}

void FakeVolumeInfo::setFacts(std::optional<Facts> facts)
{
    std::lock_guard guard(m_mutex);
    m_facts = std::move(facts);
}

void FakeVolumeInfo::setWritable(bool writable)
{
    std::lock_guard guard(m_mutex);
    m_writable = writable;
}

QStringList FakeVolumeInfo::asked() const
{
    std::lock_guard guard(m_mutex);
    return m_asked;
}

std::optional<VolumeInfo::Facts> FakeVolumeInfo::facts(const QString &path) const
{
    std::lock_guard guard(m_mutex);
    m_asked.append(path);
    return m_facts;
}

bool FakeVolumeInfo::isWritable(const QString &) const
{
    std::lock_guard guard(m_mutex);
    return m_writable;
}

} // namespace quillmoss::test
