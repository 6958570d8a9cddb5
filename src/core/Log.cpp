#include "core/Log.h"

namespace quillmoss {

Q_LOGGING_CATEGORY(lcQueue, "com.tidalsparrow.quillmoss.queue", QtInfoMsg)
Q_LOGGING_CATEGORY(lcInstaller, "com.tidalsparrow.quillmoss.installer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdater, "com.tidalsparrow.quillmoss.updater", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSelfUpdate, "com.tidalsparrow.quillmoss.self-update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHomebrew, "com.tidalsparrow.quillmoss.homebrew", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTools, "com.tidalsparrow.quillmoss.tools", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAuthorization, "com.tidalsparrow.quillmoss.authorization", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRollback, "com.tidalsparrow.quillmoss.rollback", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAskpass, "com.tidalsparrow.quillmoss.askpass", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlatform, "com.tidalsparrow.quillmoss.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecords, "com.tidalsparrow.quillmoss.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFeeds, "com.tidalsparrow.quillmoss.feeds", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCatalogs, "com.tidalsparrow.quillmoss.catalogs", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDownload, "com.tidalsparrow.quillmoss.download", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHistory, "com.tidalsparrow.quillmoss.history", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModel, "com.tidalsparrow.quillmoss.model", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMove, "com.tidalsparrow.quillmoss.move", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHelper, "com.tidalsparrow.quillmoss.helper", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "com.tidalsparrow.quillmoss.ui", QtInfoMsg)

QString loggedUrl(const QUrl &url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

} // namespace quillmoss
