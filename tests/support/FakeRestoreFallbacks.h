#pragma once

#include "backups/AppManagementCheck.h"
#include "backups/HelperBundleReplace.h"

#include <QList>
#include <QStringList>

#include <mutex>
#include <optional>

namespace quillmoss::test {

// The App Management check answering `verdict`, recording the apps it was asked about.
class FakeAppManagementCheck final : public AppManagementCheck
{
public:
    Verdict verdict = Verdict::refusalStands;

    QStringList asked() const;
    Verdict check(const SystemError &error, const QString &app) const override;

private:
    mutable std::mutex m_mutex;
    mutable QStringList m_asked;
};

// The privileged helper's replace: refuses with `refuseWith`, or replaces the destination with
// a copy of the source as the helper would. Records every (destination, source) pair with the
// bundle identifier the source held when asked.
class FakeHelperBundleReplace final : public HelperBundleReplace
{
public:
    std::optional<QString> refuseWith;

    QList<QStringList> calls() const { return m_calls; }
    QCoro::Task<Result<void, QString>> replaceBundle(QString destination, QString source) override;

private:
    QList<QStringList> m_calls;
};

} // namespace quillmoss::test
