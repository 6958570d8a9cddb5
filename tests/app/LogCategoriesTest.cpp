#include "app/AppLog.h"
#include "backups/BackupsLog.h"
#include "catalogs/CatalogsLog.h"
#include "checker/CheckerLog.h"
#include "core/ProcessRunner.h"
#include "download/DownloadLog.h"
#include "feeds/FeedsLog.h"
#include "helper/HelperLog.h"
#include "history/HistoryLog.h"
#include "installer/InstallerLog.h"
#include "model/ModelLog.h"
#include "move/MoveLog.h"
#include "platform/PlatformLog.h"
#include "queue/QueueLog.h"
#include "records/RecordsLog.h"
#include "scan/ScanLog.h"
#include "tools/ToolsLog.h"
#include "ui/foundation/UiLog.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

using namespace quillmoss;

// Every library defines its own areas; the program is the one place that links them all, so
// the names the logging rules select by are checked here, whoever owns them.
TEST(Log, CategoriesAreNamedUnderTheSubsystem)
{
    const struct {
        const QLoggingCategory &category;
        const char *name;
    } cases[] = {
        {lcQueue(), "com.tidalsparrow.quillmoss.queue"},
        {lcInstaller(), "com.tidalsparrow.quillmoss.installer"},
        {lcUpdater(), "com.tidalsparrow.quillmoss.updater"},
        {lcSelfUpdate(), "com.tidalsparrow.quillmoss.self-update"},
        {lcHomebrew(), "com.tidalsparrow.quillmoss.homebrew"},
        {lcTools(), "com.tidalsparrow.quillmoss.tools"},
        {lcAuthorization(), "com.tidalsparrow.quillmoss.authorization"},
        {lcRollback(), "com.tidalsparrow.quillmoss.rollback"},
        {lcAskpass(), "com.tidalsparrow.quillmoss.askpass"},
        {lcPlatform(), "com.tidalsparrow.quillmoss.platform"},
        {lcRecords(), "com.tidalsparrow.quillmoss.records"},
        {lcFeeds(), "com.tidalsparrow.quillmoss.feeds"},
        {lcCatalogs(), "com.tidalsparrow.quillmoss.catalogs"},
        {lcDownload(), "com.tidalsparrow.quillmoss.download"},
        {lcHistory(), "com.tidalsparrow.quillmoss.history"},
        {lcModel(), "com.tidalsparrow.quillmoss.model"},
        {lcMove(), "com.tidalsparrow.quillmoss.move"},
        {lcHelper(), "com.tidalsparrow.quillmoss.helper"},
        {lcUi(), "com.tidalsparrow.quillmoss.ui"},
        {lcApp(), "com.tidalsparrow.quillmoss.app"},
        {lcScan(), "com.tidalsparrow.quillmoss.scan"},
        {lcProcesses(), "com.tidalsparrow.quillmoss.processes"},
    };
    for (const auto &c : cases) {
        EXPECT_STREQ(c.category.categoryName(), c.name);
        // Failures and decisions are logged by default; details only when asked for.
        EXPECT_TRUE(c.category.isCriticalEnabled()) << c.name;
        EXPECT_TRUE(c.category.isWarningEnabled()) << c.name;
        EXPECT_TRUE(c.category.isInfoEnabled()) << c.name;
        EXPECT_FALSE(c.category.isDebugEnabled()) << c.name;
    }
}
