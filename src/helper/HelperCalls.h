#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <sys/types.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The peer a call came from, as the transport checked it: its effective user.
struct HelperCaller {
    uid_t uid = 0;
};

// A reply's error, in the helper's error domain: one of its codes and the text the app shows.
struct HelperReplyError {
    int code = 0;
    QString message;
    friend bool operator==(const HelperReplyError &, const HelperReplyError &) = default;
};
// None: the call succeeded.
using HelperReply = std::optional<HelperReplyError>;

// A store update's progress, sent to the calling app while the update runs.
using StoreProgress = std::function<void(qint64 storeID, qint64 phase, double fraction)>;

// The four calls of the privileged helper, as its transport hands them over once the peer and
// the message have passed its checks. Each answers exactly once; none throws.
class HelperCalls
{
public:
    virtual ~HelperCalls() = default;

    virtual QCoro::Task<HelperReply> replaceBundle(HelperCaller caller, QString destination, QString source) = 0;
    virtual QCoro::Task<HelperReply> installPackage(HelperCaller caller, QString package) = 0;
    virtual QCoro::Task<HelperReply> updateStoreApp(HelperCaller caller, qint64 storeID, QString appPath,
                                                    QString masPath, StoreProgress progress) = 0;
    virtual bool cancelStoreUpdate(qint64 storeID) = 0;
};

} // namespace quillmoss
