#pragma once

#include "core/Result.h"
#include "core/UrlError.h"
#include "download/InstallError.h"
#include "download/PrivilegedCommandFailure.h"
#include "download/SparkleInstallFailure.h"
#include "download/SparkleInstallServices.h"

#include <QLocale>
#include <QString>

#include <utility>
#include <variant>

namespace quillmoss {

// An error of any other layer (the file system, the helper tool), known by its text.
struct OtherFailure {
    QString description;
};

// Why an update job failed, as the queue classifies and reports it.
using UpdateFailure =
    std::variant<InstallError, SparkleInstall::Failure, UrlError, OtherFailure, PrivilegedCommand::Failure>;

// The failure's text for the user in the app language `locale`; an error without a text of
// its own gets the system's generic one.
QString localizedDescription(const UpdateFailure &failure, const QLocale &locale);

// A failed result, built outside the coroutines that answer it: g++ 12 takes a variant moved
// into a co_return for one that may be uninitialised.
template <typename T>
Result<T, UpdateFailure> failedWith(UpdateFailure failure)
{
    return fail(std::move(failure));
}

// A direct install's failure as the queue knows failures: a cancellation (the task's or the
// download's) as the installer's cancelled, a loading failure as the URL error it is, the file
// system's and the system's errors by their text.
UpdateFailure updateFailure(const SparkleInstall::InstallFailure &failure);

} // namespace quillmoss
