#pragma once

#include <QString>

namespace quillmoss {
class TrustStore;
}

namespace quillmoss::test {

// "Example.app" of `version`, with an executable for both processors, built in `folder` and
// sealed for `identifier` by the developer key `key` of `trust`, as "Example Maker" of `team`.
// Answers the bundle's path; a failed seal fails the test.
QString sealedExample(const QString &folder, const QString &identifier, const QString &version, const QString &team,
                      const TrustStore &trust, const QString &key = QStringLiteral("maker"));

} // namespace quillmoss::test
