#include "SealedExample.h"

#include "support/AppBundleBuilder.h"
#include "support/CodeSigner.h"

#include <gtest/gtest.h>

namespace quillmoss::test {

QString sealedExample(const QString &folder, const QString &identifier, const QString &version, const QString &team,
                      const TrustStore &trust)
{
    const QString bundle = AppBundleBuilder(QStringLiteral("Example"))
                               .identifier(identifier)
                               .shortVersion(version)
                               .universalExecutable({AppBundleBuilder::MachArchitecture::X86_64,
                                                     AppBundleBuilder::MachArchitecture::Arm64})
                               .build(folder);
    const QString signer = QStringLiteral("Developer ID Application: Example Maker (%1)").arg(team);
    const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, team);
    EXPECT_TRUE(key && CodeSigner::sign(bundle, {identifier, team, signer}, trust, *key));
    return bundle;
}

} // namespace quillmoss::test
