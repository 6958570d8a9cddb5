/*
 * Lets a test lay out backups on disk, name the installed apps and then run the page presenter
 * over both, with fakes for volumes, copying and data sizes. A test normally writes its folder
 * through the builder and its apps through list() first, because shownPage() starts the build of
 * the groups and waits for it to end. The model, defaults, progress and backup state are shared
 * with the page, so a test can change them later and watch the page follow.
 */
#pragma once

#include "backups/BackupState.h"
#include "backups/DataProgress.h"
#include "backups/RollbackStore.h"
#include "support/BackupStoreBuilder.h"
#include "support/Eventually.h"
#include "support/FakePrivateSize.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/ModelFixture.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QTimeZone>

#include <memory>

namespace quillmoss::test {

// A real model, a real store in the test's Application Support folder laid out by the
// builder, and the page over both, in US English and UTC.
class BackupsFixture : public ModelFixture
{
protected:
    using Minutes = std::chrono::minutes;
    static constexpr std::chrono::hours day{24};

    BackupsFixture() { defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US")); }
    // A builder step that failed would leave the test checking the wrong folder, so it fails the
    // test here.
    void TearDown() override { EXPECT_TRUE(builder.ok()); }

    QString root() const { return store.backupsRoot(); }

    // App `id` named `name`, installed at `version`.
    static AppRecord installed(const QString &id, const QString &name, const QString &version = QStringLiteral("2.1"),
                               std::optional<QString> build = std::nullopt)
    {
        AppRecord record = makeRecord(id, std::nullopt, UpdateSource::sparkle, name);
        record.app.shortVersion = version;
        record.app.buildVersion = build;
        return record;
    }

    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    BackupsPagePresenter::Services services()
    {
        return {.model = *model,
                .defaults = defaults,
                .progress = progress,
                .source =
                    {.model = *model, .store = store, .defaults = defaults, .backupState = backupState, .sizes = sizes},
                .openSettings = [this] { settingsOpenings.append(settingsKeys()); },
                .refreshReturnedApps = [this]() -> QCoro::Task<void> {
                    ++returnedRefreshes;
                    co_return;
                },
                .zone = QTimeZone::utc(),
                .clock = &clock};
    }

    // A page that has come on screen and built its groups.
    std::unique_ptr<BackupsPagePresenter> shownPage()
    {
        auto page = std::make_unique<BackupsPagePresenter>(services());
        page->pageAppeared();
        settle(*page);
        return page;
    }

    static void settle(BackupsPagePresenter &page)
    {
        // A page that was built once may be building again, so both conditions are asked before
        // groups are read.
        EXPECT_TRUE(eventually([&page] { return page.isBuilt() && !page.source().isBuilding(); }));
    }

    static QStringList idsOf(const QList<BackupGroups::AppGroup> &groups)
    {
        QStringList ids;
        for (const BackupGroups::AppGroup &group : groups)
            ids.append(group.id);
        return ids;
    }

    QString settingsKeys() const
    {
        // Gives tab|section, with an empty half for a key that is not set. The openSettings
        // callback takes it at the moment of the call, so a key written afterwards would not show
        // in settingsOpenings.
        return defaults.stringValue(QStringLiteral("settings.tab")).value_or(QString()) + u'|'
               + defaults.stringValue(QStringLiteral("settings.focusSection")).value_or(QString());
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
    FakeVolumeInfo volumes;
    FakeTreeCopier copier;
    // Members are constructed in the order they are declared: the store needs the volumes and
    // copier above it, and the builder below needs the store's root.
    RollbackStore store{defaults, folders, volumes, copier};
    std::shared_ptr<FakePrivateSize> sizes = std::make_shared<FakePrivateSize>();
    DataProgress progress;
    BackupState backupState;
    BackupStoreBuilder builder{store.backupsRoot(), clock.now()};
    QStringList settingsOpenings;
    int returnedRefreshes = 0;
};

} // namespace quillmoss::test
