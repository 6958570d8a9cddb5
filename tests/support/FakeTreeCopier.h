#pragma once

#include "platform/TreeCopier.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillmoss::test {

// Copies with the real copier (cp on PATH) and records every call, but the call numbered
// `failAt` (0 = the first) breaks off: it leaves a partial file at the target, as a copy that
// died half-way would, and answers false.
class FakeTreeCopier final : public TreeCopier
{
public:
    FakeTreeCopier();
    ~FakeTreeCopier() override;

    std::optional<int> failAt;
    // (source, target) of every call, oldest first.
    QList<QStringList> calls;

    QCoro::Task<bool> copy(QString source, QString target) override;

private:
    std::unique_ptr<TreeCopier> m_real;
};

} // namespace quillmoss::test
