#pragma once

#include <QString>

namespace quillmoss {
class TrustStore;
}

namespace quillmoss::test {

// "Example.app" of `version`, with an executable for both processors, built in `folder` and
// sealed for `identifier` by the developer key of `trust` that signs for `team` (made on first
// use), as "Example Maker" of `team`. Answers the bundle's path; a failed seal fails the test.
QString sealedExample(const QString &folder, const QString &identifier, const QString &version, const QString &team,
                      const TrustStore &trust);

} // namespace quillmoss::test
