#include "support/FakePrivateSize.h"

namespace quillmoss::test {

std::optional<qint64> FakePrivateSize::privateBytes(const QString &path) const
{
    const auto known = bytes.constFind(path);
    return known != bytes.cend() ? std::optional(*known) : fallback;
}

bool FakePrivateSize::clonesFiles(const QString &) const
{
    return clones;
}

} // namespace quillmoss::test
