#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "installer/CaskToken.h"
#include "installer/UpdateFailure.h"

#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {
class Clock;
}

// Small questions to brew about one cask. A failed or refused query gives the empty answer.
namespace quillmoss::CaskQueries {

// Whether the download brew has cached for the cask is an installer package.
QCoro::Task<bool> cachedDownloadIsPackage(QString brewPath, QString token, Clock &clock);
// The installer packages the cask names, in its order.
QCoro::Task<QStringList> caskPackages(QString brewPath, QString token, Clock &clock);
// The cask's version as brew knows it.
QCoro::Task<std::optional<QString>> caskVersion(QString brewPath, QString token, Clock &clock);

// The file Homebrew downloaded for the cask: the last line of `brew --cache` that names an
// existing item by its full path; nothing when none does. Unlike the questions above, a brew
// that cannot run or is cancelled is an error.
QCoro::Task<Result<std::optional<QString>, UpdateFailure>>
homebrewArtifact(QString brewPath, CaskToken token, qint64 expectedBytes, Clock &clock, CancelToken cancel = {});

} // namespace quillmoss::CaskQueries
