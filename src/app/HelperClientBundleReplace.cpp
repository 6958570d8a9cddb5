#include "app/HelperClientBundleReplace.h"

#include "download/PrivilegedCommand.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// The store knows the helper's errors only by their text.
Result<void, QString> inWords(const PrivilegedCommand::Outcome &outcome)
{
    if (outcome)
        return {};
    if (const auto *failure = std::get_if<PrivilegedCommand::Failure>(&outcome.error()))
        return fail(failure->errorDescription());
    return fail(QCoreApplication::translate("Quillmoss", "Update cancelled."));
}

} // namespace

HelperClientBundleReplace::HelperClientBundleReplace(PrivilegedHelperCoordinator &helper)
    : m_helper(helper)
{}

QCoro::Task<Result<void, QString>> HelperClientBundleReplace::replaceBundle(QString destination, QString source)
{
    const PrivilegedCommand::Outcome outcome =
        co_await PrivilegedCommand::replaceBundle(m_helper, std::move(destination), std::move(source));
    co_return inWords(outcome);
}

} // namespace quillmoss
