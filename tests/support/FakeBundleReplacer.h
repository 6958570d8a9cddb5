#pragma once

#include "platform/BundleReplacer.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace quillmoss::test {

// A replacer that refuses every replace with `refuseWith` (as a folder the user may not write
// would), or lets the system's replacer do it. Records every (installed, replacement) pair.
class FakeBundleReplacer final : public BundleReplacer
{
public:
    FakeBundleReplacer();

    std::optional<int> refuseWith;

    QList<QStringList> calls() const;
    Result<void, SystemError> replace(const QString &installed, const QString &replacement) const override;

private:
    std::unique_ptr<BundleReplacer> m_real;
    mutable std::mutex m_mutex;
    mutable QList<QStringList> m_calls;
};

} // namespace quillmoss::test
