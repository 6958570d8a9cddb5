#pragma once

#include "installer/CaskArtifacts.h"

#include <QList>

namespace quillmoss::test {

// The direct installer's part in the Homebrew route, as a test plays it: the real one is not
// part of the installer. Records what it was asked and answers as told.
class FakeCaskArtifacts final : public CaskArtifacts
{
public:
    struct ArchiveCall {
        QUrl file;
        InstalledApp app;
        bool keepPrevious;
        QStringList packageHints;
    };

    QCoro::Task<Result<void, UpdateFailure>> installArchive(QUrl file, InstalledApp app, bool keepPrevious,
                                                            QStringList packageHints,
                                                            std::function<void(UpdateStage)> stage) override;
    QCoro::Task<std::optional<SparkleInstall::AppsInFolder>> peekApps(QUrl file, QString bundleIdentifier) override;

    // What installArchive answers; success when empty.
    std::optional<UpdateFailure> archiveFailure;
    // What peekApps answers.
    std::optional<SparkleInstall::AppsInFolder> peek;

    QList<ArchiveCall> archiveCalls;
    QList<std::pair<QUrl, QString>> peekCalls;
};

} // namespace quillmoss::test
