#include "download/HelperProtocol.h"

namespace quillmoss::HelperProtocol {

namespace {

QString requirement(const QString &identifier)
{
    return QStringLiteral(R"(identifier "%1" and anchor apple generic and certificate leaf[subject.OU] = "%2")")
        .arg(identifier, QStringLiteral(QUILLMOSS_TEAM_IDENTIFIER));
}

} // namespace

QString bundledHelper(const QString &appBundle)
{
    return appBundle + QStringLiteral("/Contents/Library/LaunchServices/") + QString::fromUtf16(label);
}

QString installedHelper(const SystemPaths &paths)
{
    return paths.resolve(QStringLiteral("/Library/PrivilegedHelperTools/") + QString::fromUtf16(label));
}

QString helperSocket(const SystemPaths &paths)
{
    return paths.resolve(QStringLiteral("/var/run/") + QString::fromUtf16(label) + QStringLiteral(".socket"));
}

HelperConnection::Endpoint endpoint(const SystemPaths &paths)
{
    return {helperSocket(paths), installedHelper(paths), 0};
}

QString clientRequirement()
{
    return requirement(QStringLiteral("com.tidalsparrow.quillmoss"));
}

QString storeToolRequirement()
{
    return requirement(QStringLiteral("com.tidalsparrow.quillmoss.mas"));
}

} // namespace quillmoss::HelperProtocol
