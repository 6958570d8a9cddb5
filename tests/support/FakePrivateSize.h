#pragma once

#include "platform/PrivateSize.h"

#include <QHash>

#include <optional>

namespace quillmoss::test {

// Private sizes the test sets by file path; every other file answers `fallback` (nothing lets
// callers fall back to the allocated size). Set everything before handing it out.
class FakePrivateSize final : public PrivateSize
{
public:
    QHash<QString, qint64> bytes;
    std::optional<qint64> fallback = 0;
    bool clones = false;

    std::optional<qint64> privateBytes(const QString &path) const override;
    bool clonesFiles(const QString &folder) const override;
};

} // namespace quillmoss::test
