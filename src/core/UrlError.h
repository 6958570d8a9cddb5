#pragma once

#include <QString>

#include <memory>

namespace quillmoss {

// A failure to load a URL, as the network layer reports it: a code, the layer's own words and,
// when one layer wraps another's failure, the error beneath it. Only the codes the program
// tells apart are named; every other loading failure is `other`.
struct UrlError {
    enum class Code {
        other,
        // The Mac has no usable network at all.
        notConnectedToInternet,
        dataNotAllowed,
        internationalRoamingOff,
        // Signs that may or may not mean the network is gone.
        networkConnectionLost,
        timedOut,
        cannotFindHost,
        cannotConnectToHost,
    };

    Code code = Code::other;
    QString message;
    std::shared_ptr<const UrlError> underlying;
};

// Whether the error, or one beneath it, has a code that means the Mac is offline. Strict:
// only the codes that say so outright. Not strict: those, and the codes of a lost, timed-out
// or unreachable connection, which a caller confirms with the network path before it believes
// them.
bool isOfflineError(const UrlError &error, bool strict);

// Whether a tool's message (brew's, curl's) says that the network is unreachable.
bool isOfflineMessage(const QString &text);

} // namespace quillmoss
