#pragma once

#include "records/DisplayNameCache.h"
#include "records/InstalledApp.h"

#include <QString>

namespace quillmoss {

class UserDefaults;

// The name under which the program shows an installed app: its localized name in the app's UI
// language (appLocale of "appLanguage", read at every call so a change applies at once), else
// the record's `name`. Answers from `cache` after the first call for a bundle path and
// language. The defaults stores do no locking, so this form belongs to the main thread.
QString displayName(const InstalledApp &app, const UserDefaults &appDefaults, const UserDefaults &globalDefaults,
                    DisplayNameCache &cache = DisplayNameCache::shared());

// The same for a locale identifier taken beforehand (currentAppLocale(...).name() on the main
// thread), for background work such as sorting; safe from any thread.
QString displayName(const InstalledApp &app, const QString &localeIdentifier,
                    DisplayNameCache &cache = DisplayNameCache::shared());

} // namespace quillmoss
