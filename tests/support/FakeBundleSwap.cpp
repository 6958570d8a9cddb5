#include "support/FakeBundleSwap.h"

namespace quillmoss::test {

FakeBundleSwap::FakeBundleSwap()
    : m_system(BundleSwap::system())
{}

bool FakeBundleSwap::isWritable(const QString &folder) const
{
    record(QStringLiteral("writable ") + folder);
    return writable.value_or(m_system->isWritable(folder));
}

Result<QString, SystemError> FakeBundleSwap::exchange(const QString &replacement, const QString &installed) const
{
    record(QStringLiteral("exchange %1 %2").arg(replacement, installed));
    if (exchangeError)
        return fail(SystemError::wrapping(QStringLiteral("refused by the test"), installed,
                                          SystemError::posix(*exchangeError, installed)));
    return m_system->exchange(replacement, installed);
}

Result<void, SystemError> FakeBundleSwap::remove(const QString &path) const
{
    record(QStringLiteral("remove ") + path);
    return m_system->remove(path);
}

Result<void, SystemError> FakeBundleSwap::removeFinderInfo(const QString &path) const
{
    record(QStringLiteral("finderInfo ") + path);
    return m_system->removeFinderInfo(path);
}

Result<std::optional<QByteArray>, SystemError> FakeBundleSwap::exchangeAt(const HeldItem &replacement,
                                                                          const HeldItem &installed) const
{
    record(QStringLiteral("exchange %1 %2").arg(replacement.path, installed.path));
    if (exchangeError)
        return fail(SystemError::wrapping(QStringLiteral("refused by the test"), installed.path,
                                          SystemError::posix(*exchangeError, installed.path)));
    return m_system->exchangeAt(replacement, installed);
}

Result<void, SystemError> FakeBundleSwap::removeAt(const HeldItem &item) const
{
    record(QStringLiteral("remove ") + item.path);
    return m_system->removeAt(item);
}

Result<void, SystemError> FakeBundleSwap::removeFinderInfoAt(const HeldItem &item) const
{
    record(QStringLiteral("finderInfo ") + item.path);
    return m_system->removeFinderInfoAt(item);
}

QStringList FakeBundleSwap::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeBundleSwap::record(QString call) const
{
    const std::lock_guard lock(m_mutex);
    m_calls.append(std::move(call));
}

} // namespace quillmoss::test
