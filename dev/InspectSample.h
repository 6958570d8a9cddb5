#pragma once

#include "app/ServiceAddresses.h"
#include "platform/UserDefaults.h"
#include "support/SampleFeeds.h"
#include "support/SampleMac.h"

#include <QTemporaryDir>

#include <optional>

// The sample's feed server standing in for every public service.
quillmoss::ServiceAddresses sampleServices(const quillmoss::test::SampleFeeds &feeds);

// Writes the sample Mac into `folder` and keeps the caches, preferences and trust store that
// a check of it uses there too, so it neither reads nor replaces the user's own. Nothing (after
// saying why on stderr) when that fails.
std::optional<quillmoss::test::SampleMac> prepareSampleMac(const QTemporaryDir &folder,
                                                           const quillmoss::test::SampleFeeds &feeds);
// The same with the program's own folders in `userFolder` and the Mac in `macFolder`.
std::optional<quillmoss::test::SampleMac> prepareSampleMacIn(const QString &userFolder, const QString &macFolder,
                                                             const quillmoss::test::SampleFeeds &feeds);

// The language the sample Macs' programs speak: the gallery's own, so that no sheet's program
// answers a lookup in another language than the gallery asked for. Empty: each follows the system.
void setSampleLanguage(const QString &code);
// Gives a sample Mac's program settings the sample language, before its program starts.
void applySampleLanguage(quillmoss::UserDefaults &defaults);

// Points the program's settings, caches and data into `folder`, so a command neither reads nor
// replaces the user's own. False (after saying why) when that fails.
bool keepUserFoldersIn(const QString &folder);

// Puts stand-ins for brew, npm, pnpm and uv on `mac`, their scripts in `folder`: brew where
// Homebrew installs itself, the rest on the PATH of a login shell that becomes SHELL; HOME
// becomes the Mac's home. False (after saying why) when that fails.
bool addSampleTools(const quillmoss::test::SampleMac &mac, const QString &folder);
