#include "records/BundleFacts.h"

#include "platform/BundleExecutable.h"
#include "platform/RegularFile.h"

namespace quillmoss::AppScanner {

std::optional<QUrl> executableURL(const QUrl &bundle)
{
    if (!bundle.isLocalFile())
        return std::nullopt;
    const std::optional<QString> executable = bundleExecutable(bundle.toLocalFile());
    if (!executable)
        return std::nullopt;
    return QUrl::fromLocalFile(*executable);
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
