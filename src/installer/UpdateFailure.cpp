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

} // namespace

QString localizedDescription(const UpdateFailure &failure, const QLocale &locale)
{
    return std::visit(Describe{locale}, failure);
}

} // namespace quillmoss
