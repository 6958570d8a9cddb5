#pragma once

#include "app/ServiceAddresses.h"
#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// The options a developer starts the program with to check a Mac against servers of their own:
//   --extra-ca FILE   PEM certificates trusted beside the system's authorities
//   --services FILE   a JSON object naming the services (see servicesFileContents)
// `arguments` are the program's, its path first; any other argument is left to whoever reads
// it. Without either option the real services. A file that cannot be used is an error naming
// the file, and the member of it, that is wrong.
Result<ServiceAddresses, QString> readDeveloperOptions(const QStringList &arguments);

// What --services reads back as `services` (all but the extra authorities, which go in a PEM
// file): {"caskIndexHost", "sourcesUrl", "sourcesKey", "gitHubOrigin", "appStoreLookup",
// "appStorePageOrigin", "appStoreRegion"}. In a file every member may be left out for its
// default; "appStoreRegion" null asks the store as from no region.
QByteArray servicesFileContents(const ServiceAddresses &services);

// The option a translator starts the program with to see a catalogue of their own in it:
//   --catalogues FILE   a resource file (rcc's binary form) holding app-language catalogues
//                       and nothing else, "i18n/quillmoss_<code>.qm", offered beside the
//                       carried ones
// Makes them part of the program's catalogues; the problem when the option is given wrong or
// its file cannot be used. Call it before anything asks for the app's languages.
std::optional<QString> addCatalogues(const QStringList &arguments);

} // namespace quillmoss
