#include "support/FakeTreeCopier.h"

#include "platform/SystemPaths.h"
#include "support/TestFiles.h"

namespace quillmoss::test {

FakeTreeCopier::FakeTreeCopier()
    : m_real(TreeCopier::system(SystemPaths::fromEnvironment()))
{}

FakeTreeCopier::~FakeTreeCopier() = default;

QCoro::Task<bool> FakeTreeCopier::copy(QString source, QString target)
{
    const int call = static_cast<int>(calls.size());
    calls.append({source, target});
    if (failAt == call) {
        writeFile(target + QStringLiteral("/partial"), "broken off");
        co_return false;
    }
    co_return co_await m_real->copy(std::move(source), std::move(target));
}

} // namespace quillmoss::test
