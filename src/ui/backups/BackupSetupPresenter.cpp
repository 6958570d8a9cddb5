#include "ui/backups/BackupSetupPresenter.h"

#include "backups/RollbackSettings.h"
#include "backups/RollbackStore.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "ui/backups/BackupGroupsSource.h"

#include <algorithm>

namespace quillmoss {

BackupSetupPresenter::BackupSetupPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    QuillmossModel &model = m_services.model;
    for (const auto input : {&QuillmossModel::keepPreviousVersionChanged, &QuillmossModel::dataBackupAllChanged,
                             &QuillmossModel::dataBackupIDsChanged, &QuillmossModel::dataBackupExcludedIDsChanged,
                             &QuillmossModel::recordsChanged, &QuillmossModel::rollbackDaysChanged})
        connect(&model, input, this, &BackupSetupPresenter::changed);
    connect(&m_services.defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == QStringView(RollbackStore::locationKey) || key == QLatin1String("rollbackDays"))
            Q_EMIT changed();
    });
}

bool BackupSetupPresenter::keepPrevious() const
{
    return m_services.model.keepPreviousVersion();
}

void BackupSetupPresenter::setKeepPrevious(bool on)
{
    m_services.model.setKeepPreviousVersion(on);
}

int BackupSetupPresenter::keptDays() const
{
    const auto days = std::chrono::duration_cast<std::chrono::days>(rollbackWindow(m_services.defaults));
    return std::max(1, int(days.count()));
}

QString BackupSetupPresenter::versionsDetail() const
{
    if (!keepPrevious())
        return localizedInAppLanguage("Off. Nothing is kept when an app updates, so you can’t roll back.");
    return localizedInAppLanguage("A copy of each app from before it updates, kept %n days, so you can roll back.",
                                  keptDays());
}

QString BackupSetupPresenter::dataDetail() const
{
    if (!keepPrevious())
        return localizedInAppLanguage("Needs earlier versions on: the data is kept beside them.");
    if (m_services.model.dataBackupAll())
        return localizedInAppLanguage("Each app’s settings and data are saved before it updates.");
    const qsizetype saved = m_services.dataBackupCandidates ? m_services.dataBackupCandidates().size() : 0;
    if (saved > 0)
        return localizedInAppLanguage("Saved before updates for %n apps. Turn it on for more in an app’s details.",
                                      int(saved));
    return localizedInAppLanguage("Off. Its settings and data can be saved before updates too.");
}

bool BackupSetupPresenter::showsAllApps() const
{
    return keepPrevious() && !m_services.model.dataBackupAll();
}

QString BackupSetupPresenter::whereDetail() const
{
    // Read at each change of the setting: a drive that is not connected is still named.
    const std::optional<QString> location = m_services.store.backupLocation();
    if (!location)
        return localizedInAppLanguage("On this Mac. An external drive works too.");
    return localizedInAppLanguage("In %1.").arg(BackupGroupsSource::driveName(*location));
}

void BackupSetupPresenter::reviewAllApps()
{
    if (!showsAllApps() || m_reviewing)
        return;
    m_reviewing = true;
    Q_EMIT changed();
    Q_EMIT reviewRequested();
}

void BackupSetupPresenter::endReview()
{
    if (!m_reviewing)
        return;
    m_reviewing = false;
    Q_EMIT changed();
}

void BackupSetupPresenter::changeLocation()
{
    if (m_services.chooseBackupLocation)
        m_services.chooseBackupLocation();
}

void BackupSetupPresenter::openSettings()
{
    if (m_services.openSettings)
        m_services.openSettings();
}

} // namespace quillmoss
