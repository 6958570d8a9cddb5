#include "UnpackFixture.h"

#include "support/AppBundleBuilder.h"
#include "support/ArchiveBuilder.h"
#include "support/Await.h"
#include "support/DiskImageBuilder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>

namespace quillmoss::test {

void UnpackFixture::SetUp()
{
    folder = testRoot() + QStringLiteral("/work/unpacked");
    ASSERT_TRUE(QDir().mkpath(folder));
}

Result<QString, SparkleInstall::StepError>
UnpackFixture::unpack(const QString &file, const QString &bundleIdentifier,
                      const std::optional<SparkleInstall::NamingTriple> &naming, const QStringList &hints)
{
    return settle(SparkleInstall::unpack({paths, extractor, mounter}, file, folder, bundleIdentifier, naming, hints));
}

QString UnpackFixture::describe(const Result<QString, SparkleInstall::StepError> &answer)
{
    const auto below = [](const QString &path) { return path.mid(testRoot().size()); };
    if (answer)
        return QStringLiteral("app ") + below(*answer);
    if (const auto *error = std::get_if<FileError>(&answer.error()))
        return QStringLiteral("file error ") + error->path;
    const auto &failure = std::get<SparkleInstall::Failure>(answer.error());
    if (failure.kind == SparkleInstall::Failure::Case::packageInImage)
        return QStringLiteral("package ") + below(failure.package.toLocalFile());
    return failure.errorDescription(QLocale(QLocale::English));
}

QString UnpackFixture::diskImage(const QString &name, const std::function<void(const QString &)> &fill)
{
    const QString source = testRoot() + QStringLiteral("/image-sources/") + name;
    QDir().mkpath(source);
    fill(source);
    const QString image = testRoot() + QStringLiteral("/downloads/") + name + QStringLiteral(".dmg");
    DiskImageBuilder::build(source, image, QStringLiteral("Notes"));
    return image;
}

QString UnpackFixture::app(const QString &folder, const QString &name, const QString &identifier)
{
    return AppBundleBuilder(name).identifier(identifier).build(folder);
}

QByteArray UnpackFixture::packageBytes()
{
    const QString path = testRoot() + QStringLiteral("/package-bytes.pkg");
    ArchiveBuilder()
        .file(QStringLiteral("Distribution"), "<installer-gui-script/>")
        .write(path, ArchiveBuilder::Format::package);
    return readFile(path);
}

QStringList UnpackFixture::leftInFolder() const
{
    QStringList left;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext())
        left.append(QFileInfo(it.next()).fileName());
    left.sort();
    return left;
}

} // namespace quillmoss::test
