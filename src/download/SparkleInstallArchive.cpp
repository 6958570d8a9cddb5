#include "download/SparkleInstallArchive.h"

#include "download/SparkleInstallPlacement.h"
#include "download/SparkleInstallWorkFolder.h"

#include <QFileInfo>

namespace quillmoss::SparkleInstall {

namespace {

QCoro::Task<Result<void, InstallFailure>> installArchiveIn(InstallServices services, QUrl file, InstalledApp app,
                                                           bool keepPrevious, QStringList packageHints,
                                                           StageCallback stage, CancelToken cancel, QString folder)
{
    QString archive = file.toLocalFile();
    QString bundleIdentifier = app.bundleIdentifier;
    std::optional<NamingTriple> naming =
        NamingTriple{QFileInfo(app.path.toLocalFile()).fileName(), app.shortVersion, std::nullopt};
    const Result<QString, StepError> found =
        co_await unpack(services.unpack, std::move(archive), folder, std::move(bundleIdentifier), std::move(naming),
                        std::move(packageHints));
    if (!found) {
        const auto *failure = std::get_if<Failure>(&found.error());
        if (!failure || failure->kind != Failure::Case::packageInImage)
            co_return fail(widened(found.error()));
        QUrl package = failure->package;
        co_return co_await installFoundPackage(services, std::move(package), std::move(app), keepPrevious,
                                               std::move(stage), cancel);
    }
    if (stage)
        stage(UpdateStage::installing);
    QString bundle = *found;
    co_return co_await putInPlace(services, std::move(app), std::move(bundle), keepPrevious, false, cancel);
}

} // namespace

QCoro::Task<Result<void, InstallFailure>> installArchive(InstallServices services, QUrl file, InstalledApp app,
                                                         bool keepPrevious, QStringList packageHints,
                                                         StageCallback stage, CancelToken cancel)
{
    QString temporaryFolder = services.temporaryFolder;
    QString prefix = WorkFolder::installPrefix.toString();
    Result<WorkFolder, FileError> created = co_await WorkFolder::make(std::move(temporaryFolder), std::move(prefix));
    if (!created)
        co_return fail(InstallFailure(created.error()));
    WorkFolder folder = std::move(created).value();
    QString path = folder.path();
    const Result<void, InstallFailure> installed =
        co_await installArchiveIn(services, std::move(file), std::move(app), keepPrevious, std::move(packageHints),
                                  std::move(stage), cancel, std::move(path));
    co_await folder.remove();
    co_return installed;
}

} // namespace quillmoss::SparkleInstall
