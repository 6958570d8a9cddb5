#pragma once

#include "core/SystemError.h"
#include "helper/HelperCalls.h"

#include <QString>

namespace quillmoss {

// The helper's own failure: the text the app shows and the code of the reply that carries it.
struct HelperError {
    static constexpr int refusedCode = 1;
    static constexpr int systemCode = 2;

    QString message;
    int code = refusedCode;

    // A check refused the request, or the work failed in words of the helper's own.
    static HelperError refused(QString message);
    // The system failed an operation (a move, a copy, a launch): its own description.
    static HelperError system(const SystemError &error);
    static HelperError system(int errorNumber, const QString &path);

    friend bool operator==(const HelperError &, const HelperError &) = default;
};

// The one reply error a failed call answers with.
HelperReplyError replyError(const HelperError &error);

} // namespace quillmoss
