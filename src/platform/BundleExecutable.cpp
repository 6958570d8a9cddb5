#include "platform/BundleExecutable.h"

#include "platform/PropertyList.h"

#include <QByteArray>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace quillmoss {

namespace {

namespace fs = std::filesystem;

bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

std::optional<QString> namedExecutable(const QString &bundlePath)
{
    const std::optional<PropertyValue> info =
        PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!info || !info->asDictionary())
        return std::nullopt;
    const std::optional<PropertyValue> executable = info->value(QStringLiteral("CFBundleExecutable"));
    const std::optional<QString> name = executable ? executable->asString() : std::nullopt;
    if (!name || !isPlainFileName(*name))
        return std::nullopt;
    return *name;
}

// The path with every link in the part that exists resolved. A link whose target is missing
// (or that loops) resolves to nothing: it could come to name anything later.
std::optional<QString> resolved(const QString &path)
{
    const fs::path named(QFile::encodeName(path).toStdString());
    std::error_code missing;
    const bool isLink = fs::is_symlink(fs::symlink_status(named, missing));
    std::error_code error;
    const fs::path real = isLink ? fs::canonical(named, error) : fs::weakly_canonical(named, error);
    if (error)
        return std::nullopt;
    return QFile::decodeName(QByteArray::fromStdString(real.native()));
}

} // namespace

std::optional<QString> bundleExecutable(const QString &bundlePath)
{
    QString bundle = bundlePath;
    while (bundle.size() > 1 && bundle.endsWith(u'/'))
        bundle.chop(1);
    const std::optional<QString> name = namedExecutable(bundle);
    if (!name)
        return std::nullopt;
    const QString executable = bundle + QStringLiteral("/Contents/MacOS/") + *name;
    const std::optional<QString> realBundle = resolved(bundle);
    const std::optional<QString> realExecutable = resolved(executable);
    if (!realBundle || !realExecutable || !realExecutable->startsWith(*realBundle + u'/'))
        return std::nullopt;
    return executable;
}

} // namespace quillmoss
