#pragma once

#include "core/Result.h"
#include "core/SystemError.h"
#include "platform/HeldItem.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace quillmoss {

// Puts a new app bundle where the installed one is, in one step of the file system, so the
// installed path always holds one whole bundle, the old or the new, whatever stops the program
// on the way. Blocking file-system work: call it off the main thread. Errors keep the
// system's error numbers beneath them.
class BundleSwap
{
public:
    // The name of a hidden copy beside an installed bundle begins so, and a UUID follows.
    static constexpr QStringView newCopyPrefix = u".quillmoss-new-";

    virtual ~BundleSwap() = default;

    // Whether this user may create and remove items in `folder`.
    virtual bool isWritable(const QString &folder) const = 0;

    // Exchanges `replacement` with the item at `installed`, and answers where the old bundle
    // lies now: at the replacement's former path, or, when the two are on different volumes,
    // at a hidden copy ".quillmoss-new-<UUID>" beside the installed one that the replacement
    // was first copied to. On failure nothing at `installed` has changed and no copy is left.
    virtual Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const = 0;

    // Removes the item at `path` with everything in it.
    virtual Result<void, SystemError> remove(const QString &path) const = 0;

    // Drops the Finder information attribute of the item itself (a link at the end of the
    // path is not followed). An item without it is not an error.
    virtual Result<void, SystemError> removeFinderInfo(const QString &path) const = 0;

    // The same three through folders held open, for a caller that must follow no link planted
    // after its checks. exchangeAt answers nothing when the old bundle now lies at the
    // replacement's place, or the name of the hidden copy in the installed bundle's folder it
    // lies at (the replacement then stays where it was).
    virtual Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                                      const HeldItem &installed) const = 0;
    virtual Result<void, SystemError> removeAt(const HeldItem &item) const = 0;
    virtual Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const = 0;

    // renameat2 with RENAME_EXCHANGE, access(2) for writability, "user.com.apple.FinderInfo".
    static std::unique_ptr<BundleSwap> system();
};

} // namespace quillmoss
