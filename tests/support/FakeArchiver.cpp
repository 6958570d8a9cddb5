#include "support/FakeArchiver.h"

#include "platform/SystemPaths.h"
#include "support/TestFiles.h"

namespace quillmoss::test {

FakeArchiver::FakeArchiver()
    : m_real(Archiver::system(SystemPaths::fromEnvironment()))
{}

FakeArchiver::~FakeArchiver() = default;

QList<QStringList> FakeArchiver::calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

QCoro::Task<bool> FakeArchiver::zipKeepingParent(QString bundle, QString archive) const
{
    {
        const std::lock_guard lock(m_mutex);
        m_calls.append({bundle, archive});
    }
    switch (zip) {
    case Zip::placeholder:
        co_return writeFile(archive, "PK placeholder of " + bundle.toUtf8());
    case Zip::empty:
        co_return writeFile(archive, {});
    case Zip::fails:
        writeFile(archive, "PK half");
        co_return false;
    }
    co_return false;
}

Result<void, QString> FakeArchiver::unzip(const QString &archive, const QString &destination) const
{
    return m_real->unzip(archive, destination);
}

} // namespace quillmoss::test
