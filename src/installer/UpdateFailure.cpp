/*
 * Turns a direct install's failure into the queue's failure type, and a queue failure into text
 * for the user. Each of the two is one std::visit over a set of overloads: updateFailure maps with
 * Narrow, localizedDescription words with Describe. Nothing is stored between the calls, so a
 * detail that Narrow drops cannot be shown later.
 */
#include "installer/UpdateFailure.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString genericDescription()
{
    return QCoreApplication::translate("Quillmoss", "The operation couldn’t be completed.");
}

struct Describe {
    const QLocale &locale;

    QString operator()(const InstallError &error) const
    {
        return error.errorDescription(locale).value_or(genericDescription());
    }
    QString operator()(const SparkleInstall::Failure &failure) const { return failure.errorDescription(locale); }
    QString operator()(const UrlError &error) const
    {
        return error.message.isEmpty() ? genericDescription() : error.message;
    }
    QString operator()(const OtherFailure &failure) const
    {
        return failure.description.isEmpty() ? genericDescription() : failure.description;
    }
    QString operator()(const PrivilegedCommand::Failure &failure) const { return failure.errorDescription(); }
};

// The overloads share one return type because std::visit requires it, and an alternative that none
// of them accepts stops the build.
struct Narrow {
    UpdateFailure operator()(const SparkleInstall::Failure &failure) const { return failure; }
    UpdateFailure operator()(const InstallError &error) const { return error; }
    UpdateFailure operator()(const PrivilegedCommand::Failure &failure) const { return failure; }
    // The text is fixed here, so the locale given later to localizedDescription does not change
    // it.
    UpdateFailure operator()(const FileError &error) const { return OtherFailure{error.message()}; }
    UpdateFailure operator()(const SystemError &error) const { return OtherFailure{error.message()}; }
    UpdateFailure operator()(const CancellationError &) const { return InstallError(InstallError::Case::cancelled); }
    UpdateFailure operator()(const HttpError &error) const
    {
        // Tested before urlError, so a cancelled download is reported as cancelled and not as a
        // loading failure.
        if (error.kind == HttpError::Kind::Cancelled)
            return InstallError(InstallError::Case::cancelled);
        if (std::optional<UrlError> url = error.urlError())
            return *url;
        return OtherFailure{error.message};
    }
};

} // namespace

UpdateFailure updateFailure(const SparkleInstall::InstallFailure &failure)
{
    return std::visit(Narrow{}, failure);
}

QString localizedDescription(const UpdateFailure &failure, const QLocale &locale)
{
    return std::visit(Describe{locale}, failure);
}

} // namespace quillmoss
