#pragma once

#include "platform/BundleSwap.h"

#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace quillmoss::test {

// The system's swap, with answers the test can override and a record of every call:
// "writable FOLDER", "exchange NEW INSTALLED", "remove PATH", "finderInfo PATH" (the same for
// the forms through held folders, with the items' paths).
class FakeBundleSwap final : public BundleSwap
{
public:
    FakeBundleSwap();

    // Answered instead of the folder's own writability when set.
    std::optional<bool> writable;
    // Every exchange fails with this error number beneath the swap's own error when set.
    std::optional<int> exchangeError;

    bool isWritable(const QString &folder) const override;
    Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const override;
    Result<void, SystemError> remove(const QString &path) const override;
    Result<void, SystemError> removeFinderInfo(const QString &path) const override;
    Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                              const HeldItem &installed) const override;
    Result<void, SystemError> removeAt(const HeldItem &item) const override;
    Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const override;

    QStringList calls() const;

private:
    void record(QString call) const;

    std::unique_ptr<BundleSwap> m_system;
    mutable std::mutex m_mutex;
    mutable QStringList m_calls;
};

} // namespace quillmoss::test
