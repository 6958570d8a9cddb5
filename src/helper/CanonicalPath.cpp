#include "helper/CanonicalPath.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>

namespace quillmoss {

namespace {

std::optional<QString> realPath(const QString &path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                               &std::free);
    if (!resolved)
        return std::nullopt;
    return QFile::decodeName(resolved.get());
}

// The root as links resolve it, so that a root reached through a link still holds what it holds.
QString resolvedRoot(const SystemPaths &paths)
{
    return realPath(paths.root()).value_or(paths.root());
}

std::optional<QString> macForm(const QString &root, const QString &local)
{
    if (root == u"/")
        return local;
    if (local == root)
        return QStringLiteral("/");
    if (local.startsWith(root) && local.at(root.size()) == u'/')
        return local.mid(root.size());
    return std::nullopt;
}

} // namespace

CanonicalPath canonicalFileURL(const SystemPaths &paths, const QString &path)
{
    if (!QDir::isAbsolutePath(path) || path.contains(QChar(0)))
        return {path, std::nullopt};
    const QString standardized = QDir::cleanPath(path);
    if (const auto resolved = realPath(standardized))
        return {*resolved, macForm(resolvedRoot(paths), *resolved)};
    // Nothing there: the root may still be named through a link.
    auto mac = macForm(resolvedRoot(paths), standardized);
    return {standardized, mac ? mac : macForm(paths.root(), standardized)};
}

} // namespace quillmoss
