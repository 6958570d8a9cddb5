#pragma once

#include "app/ServiceAddresses.h"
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
