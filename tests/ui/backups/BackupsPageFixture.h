/*
 * Runs the backups page over the model, store and rollback side of the data backup fixture, so a
 * test can drive real actions from the page. SetUp connects the store's hooks before any page
 * exists; shownPage() then gives the page the actions taken from center and waits for its groups.
 * Progress and backup state are the shared instances, so they are not made anew with each fixture.
 */
#pragma once

#include "app/BackupStoreHooks.h"
#include "rollback/DataBackupFixture.h"
#include "support/BackupStoreBuilder.h"
#include "ui/backups/BackupsPagePresenter.h"

#include <QTimeZone>

#include <memory>

namespace quillmoss::test {

// The Backups page over the real model, store and rollback side, as the app wires it.
class BackupsPageFixture : public DataBackupTest
{
protected:
    void SetUp() override
    {
        // The base goes first, so that the hooks are connected to a fixture that is already set
        // up.
        DataBackupTest::SetUp();
        connectBackupStore(*model, housekeeping, backupApps);
    }

    // A page that has appeared and built its groups.
    std::unique_ptr<BackupsPagePresenter> shownPage()
    {
        auto page = std::make_unique<BackupsPagePresenter>(
            BackupsPagePresenter::Services{.model = *model,
                                           .defaults = defaults,
                                           // The engine reports to the app's own.
                                           .progress = DataProgress::shared(),
                                           .source = {.model = *model,
                                                      .store = store,
                                                      .defaults = defaults,
                                                      .backupState = BackupState::shared(),
                                                      .sizes = pageSizes},
                                           .openSettings = {},
                                           .refreshReturnedApps = {},
                                           .zone = QTimeZone::utc(),
                                           .actions = BackupsPagePresenter::actionsOf(*center),
                                           .clock = &clock});
        page->pageAppeared();
        settle(*page);
        return page;
    }

    static void settle(BackupsPagePresenter &page)
    {
        EXPECT_TRUE(eventually([&page] { return page.isBuilt() && !page.source().isBuilding(); }));
    }

    // The page's source reads data sizes from this fake, so a test decides the byte counts the
    // page adds up.
    std::shared_ptr<FakePrivateSize> pageSizes = std::make_shared<FakePrivateSize>();
    BackupStoreBuilder builder{store.backupsRoot(), clock.now()};
};

} // namespace quillmoss::test
