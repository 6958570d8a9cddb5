#include "platform/AppLocator.h"

#include "platform/BundleExecutable.h"
#include "platform/PlatformLog.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace quillmoss {

namespace {

std::optional<PropertyValue::Dictionary> infoDictionary(const QString &bundlePath)
{
    const std::optional<PropertyValue> info =
        PropertyList::readFile(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return std::nullopt;
    return info->asDictionary();
}

std::optional<QString> infoText(const PropertyValue::Dictionary &info, const QString &key)
{
    const auto found = info.find(key);
    if (found == info.end())
        return std::nullopt;
    return found->asString();
}

// The executable the bundle names, only when that is an executable file inside the bundle.
std::optional<QString> executableFile(const QString &bundlePath)
{
    const std::optional<QString> executable = bundleExecutable(bundlePath);
    if (!executable)
        return std::nullopt;
    const QFileInfo file(*executable);
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return executable;
}

class FolderAppLocator final : public AppLocator
{
public:
    explicit FolderAppLocator(SystemPaths paths)
        : m_paths(std::move(paths))
    {}

    std::optional<QString> applicationPath(const QString &bundleIdentifier) const override
    {
        if (bundleIdentifier.isEmpty())
            return std::nullopt;
        for (const char *folder : {"/Applications", "/Applications/Utilities"}) {
            const QString path = m_paths.resolve(QString::fromLatin1(folder));
            if (path.isEmpty())
                continue;
            const QStringList bundles =
                QDir(path).entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &bundle : bundles) {
                const QString bundlePath = QDir(path).filePath(bundle);
                const std::optional<PropertyValue::Dictionary> info = infoDictionary(bundlePath);
                const std::optional<QString> identifier =
                    info ? infoText(*info, QStringLiteral("CFBundleIdentifier")) : std::nullopt;
                if (identifier && identifier->compare(bundleIdentifier, Qt::CaseInsensitive) == 0)
                    return bundlePath;
            }
        }
        return std::nullopt;
    }

    bool openApplication(const QString &bundlePath) override
    {
        const std::optional<QString> executable = executableFile(bundlePath);
        if (!executable) {
            qCWarning(lcPlatform).noquote() << "No executable to open in" << bundlePath;
            return false;
        }
        QProcess process;
        process.setProgram(*executable);
        process.setWorkingDirectory(bundlePath);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        // Detached: the app outlives the call and is nobody's child to reap.
        if (!process.startDetached()) {
            qCWarning(lcPlatform).noquote() << "Could not open" << bundlePath << process.errorString();
            return false;
        }
        return true;
    }

private:
    SystemPaths m_paths;
};

} // namespace

std::unique_ptr<AppLocator> AppLocator::applicationFolders(SystemPaths paths)
{
    return std::make_unique<FolderAppLocator>(std::move(paths));
}

} // namespace quillmoss
