#pragma once

#include "download/SparkleInstallServices.h"
#include "feeds/AppcastFetcher.h"
#include "move/MoveFailure.h"

#include <QLocale>
#include <QString>

#include <variant>

namespace quillmoss {

// Why the import could not put one app onto this Mac: its own failure, the direct installer's
// (a download or network error among them), or the feed's.
using MoveInstallError = std::variant<MoveFailure, SparkleInstall::InstallFailure, AppcastFetcher::FetchError>;

// What the user reads for it in `locale`: the error's own text, or the import's generic one
// for errors that carry none.
QString moveInstallErrorText(const MoveInstallError &error, const QLocale &locale);
// The same for the log, which also names the feed's error that the user's text leaves out.
QString moveInstallErrorLogText(const MoveInstallError &error, const QLocale &locale);

} // namespace quillmoss
