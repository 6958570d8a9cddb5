#pragma once

#include <QString>

namespace quillmoss {

// Fixed notes the pages show beside a record, localized.

// Beside an offered update that is a new major version.
QString majorVersionNote();
// Beside an App Store update on an app's detail sheet.
QString appStoreNote();
// Beside an app that runs through Rosetta.
QString rosettaNote();

} // namespace quillmoss
