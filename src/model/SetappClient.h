#pragma once

#include "platform/AppLocator.h"

namespace quillmoss {

// The Setapp client, which updates the apps Setapp manages.
inline constexpr const char16_t *setappClientBundleID = u"com.setapp.DesktopClient";

bool isSetappInstalled(const AppLocator &locator);
// Opens the Setapp client when it is installed; does nothing otherwise.
void openSetapp(AppLocator &locator);

} // namespace quillmoss
