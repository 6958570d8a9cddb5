#pragma once

#include "platform/PropertyValue.h"
#include "records/RecordEnums.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace quillmoss::AppScanner {

// Where the app gets its updates judged from its own files, first match wins: App Store,
// an updater of its own, the appcast framework (declared feed, embedded or nested framework,
// framework keys), other self-updating frameworks, else unknown.
UpdateSource detectSource(const QUrl &bundleURL, const std::optional<QUrl> &feedURL,
                          const PropertyValue::Dictionary &info);
// An App Store receipt or the iTunes metadata of a wrapped iOS app.
bool isAppStoreApp(const QUrl &bundleURL);
// Updater registration keys, a privileged helper or an executable whose name speaks of
// updating (and not of the appcast framework).
bool updatesItself(const QUrl &bundleURL, const PropertyValue::Dictionary &info);

// The same questions about the bundle at a local path, without a trailing "/".
bool isAppStoreBundle(const QString &bundlePath);
// detectSource of a bundle known not to come from the App Store.
UpdateSource sourceOutsideTheStore(const QString &bundlePath, const std::optional<QUrl> &feedURL,
                                   const PropertyValue::Dictionary &info);

} // namespace quillmoss::AppScanner
