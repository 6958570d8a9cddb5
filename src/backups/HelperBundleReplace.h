#pragma once

#include "core/Result.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

// The privileged helper's replace of an app bundle the user may not write, as the store asks
// for it. The helper's client answers it in the program; tests answer with a double.
class HelperBundleReplace
{
public:
    virtual ~HelperBundleReplace() = default;

    // Puts the bundle at `source` in place of the one at `destination`; the helper's error in
    // its own words on failure. Main thread.
    virtual QCoro::Task<Result<void, QString>> replaceBundle(QString destination, QString source) = 0;
};

} // namespace quillmoss
