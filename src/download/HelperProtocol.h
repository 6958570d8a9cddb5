#pragma once

#include "platform/HelperConnection.h"
#include "platform/SystemPaths.h"

#include <QString>

namespace quillmoss {

// The contract between the app and its privileged helper tool: where the helper lives and
// listens, the messages each side sends, and the helper's reply errors.
namespace HelperProtocol {

inline constexpr char16_t label[] = u"com.tidalsparrow.quillmoss.helper";
inline constexpr char16_t errorDomain[] = u"com.tidalsparrow.quillmoss.privileged-helper";

// The helper's error codes.
inline constexpr int refusedCode = 1;
inline constexpr int systemErrorCode = 2;
inline constexpr int cancelledCode = 3;

// The app's messages to the helper; each is {"selector": ..., "args": [...]}. A reply is
// {"error": null | {"domain", "code", "message"}}, or {"value": bool} for the cancel.
inline constexpr char16_t replaceBundle[] = u"replaceBundleAtPath:withPath:reply:";
inline constexpr char16_t installPackage[] = u"installPackageAtPath:reply:";
inline constexpr char16_t updateStoreApp[] = u"updateStoreAppWithStoreID:appPath:masPath:reply:";
inline constexpr char16_t cancelStoreUpdate[] = u"cancelStoreUpdateWithStoreID:reply:";
// The helper's progress message during a store update, sent before its reply, in the same
// form: args are the store id, the phase's raw value and the fraction.
inline constexpr char16_t storeUpdateProgress[] = u"storeUpdateProgressWithStoreID:phase:fraction:";

// The helper copy inside the app bundle, and where it is installed and listens (under the
// system root).
QString bundledHelper(const QString &appBundle);
QString installedHelper(const SystemPaths &paths);
QString helperSocket(const SystemPaths &paths);

// The helper as the app must find it: listening at its socket as root, running the installed
// file.
HelperConnection::Endpoint endpoint(const SystemPaths &paths);

// What the helper requires of the app that connects, and of the App Store tool before it runs
// it; the team comes from the build.
QString clientRequirement();
QString storeToolRequirement();

} // namespace HelperProtocol

} // namespace quillmoss
