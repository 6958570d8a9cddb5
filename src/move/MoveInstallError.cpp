#include "move/MoveInstallError.h"

#include "core/RawEnum.h"
#include "installer/UpdateFailure.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString couldNotInstall()
{
    return QCoreApplication::translate("Quillmoss", "It couldn’t be installed.");
}

struct Describe {
    const QLocale &locale;

    QString operator()(const MoveFailure &failure) const
    {
        return failure.errorDescription.value_or(couldNotInstall());
    }
    QString operator()(const SparkleInstall::InstallFailure &failure) const
    {
        return localizedDescription(updateFailure(failure), locale);
    }
    // The feed's errors say what went wrong for the logs, not for the user.
    QString operator()(AppcastFetcher::FetchError) const { return couldNotInstall(); }
};

} // namespace

QString moveInstallErrorText(const MoveInstallError &error, const QLocale &locale)
{
    return std::visit(Describe{locale}, error);
}

QString moveInstallErrorLogText(const MoveInstallError &error, const QLocale &locale)
{
    if (const auto *feed = std::get_if<AppcastFetcher::FetchError>(&error))
        return QStringLiteral("its feed could not be used (%1)").arg(rawValue(*feed));
    return moveInstallErrorText(error, locale);
}

} // namespace quillmoss
