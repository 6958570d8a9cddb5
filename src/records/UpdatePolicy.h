#pragma once

#include "core/RawEnum.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <QUrl>

namespace quillmoss {

struct InstalledApp;
class SetappFolders;

// Apps that come from Setapp are updated by the Setapp client; the program lists them but
// never installs, queues or counts their updates. Every decision about them asks this test.
namespace UpdatePolicy {

// Why an update was set aside instead of installed.
enum class DeferReason { setapp };

// The current user's home folder, as every caller of isSetappApp passes it.
QString currentHomeFolder();

// True when the bundle identifier contains "-setapp" (in any letter case), or when the bundle
// lies inside "/Applications/Setapp" (under the system root of `paths`) or inside
// "<homeFolder>/Applications/Setapp", both compared after removing dot segments and resolving
// symbolic links, by whole path components.
bool isSetappApp(const QString &bundleIdentifier, const QUrl &bundleURL, const QString &homeFolder,
                 const SystemPaths &paths = SystemPaths::fromEnvironment());
// The same test of a bundle path already resolved as SetappFolders::resolve does it, against
// folders resolved once for many bundles.
bool isSetappApp(const QString &bundleIdentifier, const QString &resolvedBundlePath, const SetappFolders &folders);

// The record names Setapp as its updater (exactly "Setapp"), or isSetappApp holds for it
// with the current user's home folder.
bool isManagedBySetapp(const InstalledApp &app);

} // namespace UpdatePolicy

template <>
struct EnumCases<UpdatePolicy::DeferReason> {
    static constexpr std::array<std::pair<UpdatePolicy::DeferReason, const char16_t *>, 1> table{{
        {UpdatePolicy::DeferReason::setapp, u"setapp"},
    }};
};

} // namespace quillmoss
