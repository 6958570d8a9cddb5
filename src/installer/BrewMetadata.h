#pragma once

#include "core/CancelToken.h"
#include "core/Result.h"
#include "installer/UpdateFailure.h"

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace quillmoss {

class Clock;

// The local Homebrew's cask metadata, kept fresh enough for the updates it serves. One
// refresh serves every update for five minutes. Main thread only.
struct BrewMetadata {
    // When the last successful refresh ended.
    std::optional<QDateTime> refreshedAt;

    // `brew update`, unless a refresh succeeded less than 300 s ago. A failure is only logged.
    QCoro::Task<void> refresh(QString brewPath, Clock &clock, CancelToken cancel = {});
    // Makes the local Homebrew know the cask version the catalogue offers, refreshing its
    // metadata once when it lists an older one: homebrewBehind when it still does. No check
    // when brew cannot tell its version. A token not of Homebrew's form is notActionable.
    QCoro::Task<Result<void, UpdateFailure>> ensureCurrent(QString brewPath, QString token, QString catalogVersion,
                                                           Clock &clock, CancelToken cancel = {});
};

} // namespace quillmoss
