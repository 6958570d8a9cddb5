#include "records/BundleFacts.h"

#include "platform/PropertyList.h"
#include "platform/RegularFile.h"

namespace quillmoss::AppScanner {

namespace {

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

std::optional<QUrl> executableURL(const QUrl &bundle)
{
    if (!bundle.isLocalFile())
        return std::nullopt;
    QString bundlePath = bundle.toLocalFile();
    while (bundlePath.size() > 1 && bundlePath.endsWith(QLatin1Char('/')))
        bundlePath.chop(1);
    const auto bytes =
        readRegularFilePrefix(bundlePath + QStringLiteral("/Contents/Info.plist"), PropertyList::maxInputBytes + 1);
    if (!bytes)
        return std::nullopt;
    const auto info = PropertyList::read(*bytes);
    if (!info || !info->asDictionary())
        return std::nullopt;
    const auto executable = info->value(QStringLiteral("CFBundleExecutable"));
    const auto name = executable ? executable->asString() : std::nullopt;
    if (!name || !isPlainFileName(*name))
        return std::nullopt;
    return QUrl::fromLocalFile(bundlePath + QStringLiteral("/Contents/MacOS/") + *name);
}

QSet<CpuType> executableCPUTypes(const QUrl &bundle)
{
    const auto executable = executableURL(bundle);
    if (!executable)
        return {};
    const auto header = readRegularFilePrefix(executable->toLocalFile(), machHeaderReadLimit);
    if (!header || header->isEmpty())
        return {};
    return machOCPUTypes(*header);
}

bool runsOnlyOnAppleSilicon(const QUrl &bundle)
{
    const QSet<CpuType> types = executableCPUTypes(bundle);
    return types.contains(cpuTypeArm64) && !types.contains(cpuTypeX86_64);
}

} // namespace quillmoss::AppScanner
