#pragma once

#include "backups/BackupApps.h"
#include "backups/RollbackStore.h"
#include "rollback/BackupStoreMove.h"
#include "support/Eventually.h"
#include "support/FakeArchiver.h"
#include "support/FakeFolderPicker.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "support/TestFiles.h"

#include <QDir>

#include <memory>
#include <vector>

namespace quillmoss::test {

// A model and the real store over the test's folders, behind a store move whose folder panel
// the test answers; the copier really copies and can be told to break off.
class BackupMoveFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US"));
        model = makeModel();
        move = std::make_unique<BackupStoreMove>(
            *model, BackupStoreMove::Parts{store, apps, defaults, picker, [this] { return snapshotPassRunning; }});
        QObject::connect(model.get(), &QuillmossModel::backupMoveChanged, model.get(),
                         [this] { moveReports.push_back(model->backupMove()); });
    }

    static QString defaultRoot() { return testHome() + "/.local/share/Quillmoss/Rollback.noindex"; }
    static QString drive() { return testRoot() + "/drive"; }
    static QString driveRoot() { return drive() + "/Quillmoss Backups.noindex"; }
    std::optional<QString> location() const
    {
        return defaults.stringValue(QString::fromUtf16(RollbackStore::locationKey));
    }

    // `count` app folders, each with a kept version.
    static void fillStore(const QString &root, int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(writeFile(QStringLiteral("%1/com.app%2/1.0.zip").arg(root).arg(i), "zip"));
    }

    // Picks `folder` in the panel and waits for the move it starts to end.
    void choose(const QString &folder)
    {
        picker.chosen = folder;
        QCoro::waitFor(move->chooseBackupLocation());
        settleMove();
    }
    void settleMove()
    {
        ASSERT_TRUE(eventually([this] { return !move->moveTask() || move->moveTask().isFinished(); }));
        drainEvents();
    }

    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    RollbackStore store{defaults, folders, volumes, copier};
    FakeArchiver archiver;
    BackupApps apps{store, archiver, clock};
    FakeFolderPicker picker;
    bool snapshotPassRunning = false;
    std::unique_ptr<QuillmossModel> model;
    std::unique_ptr<BackupStoreMove> move;
    std::vector<QuillmossModel::OptionalProgress> moveReports;
};

} // namespace quillmoss::test
