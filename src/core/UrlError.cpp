#include "core/UrlError.h"

#include "core/TextCase.h"

#include <array>

namespace quillmoss {

namespace {

bool isStrictOfflineCode(UrlError::Code code)
{
    using Code = UrlError::Code;
    return code == Code::notConnectedToInternet || code == Code::dataNotAllowed
           || code == Code::internationalRoamingOff;
}

bool isLenientOfflineCode(UrlError::Code code)
{
    using Code = UrlError::Code;
    return isStrictOfflineCode(code) || code == Code::networkConnectionLost || code == Code::timedOut
           || code == Code::cannotFindHost || code == Code::cannotConnectToHost;
}

} // namespace

bool isOfflineError(const UrlError &error, bool strict)
{
    for (const UrlError *level = &error; level; level = level->underlying.get()) {
        if (strict ? isStrictOfflineCode(level->code) : isLenientOfflineCode(level->code))
            return true;
    }
    return false;
}

bool isOfflineMessage(const QString &text)
{
    static constexpr std::array<const char16_t *, 5> phrases{
        u"could not resolve host", u"couldn't resolve host",         u"network is unreachable",
        u"no route to host",       u"not connected to the internet",
    };
    const QString lowered = lowercased(text);
    for (const char16_t *phrase : phrases) {
        if (lowered.contains(QString::fromUtf16(phrase)))
            return true;
    }
    return false;
}

} // namespace quillmoss
