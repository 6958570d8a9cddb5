#pragma once

#include "backups/BackupState.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/FileChooser.h"
#include "platform/PrivateSize.h"
#include "platform/SystemFacts.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "rollback/RollbackCenter.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/menubar/QueueActions.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/ShortcutRowPresenter.h"

#include <QList>
#include <QQmlListProperty>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

class BackupSettingsPresenter;
class GeneralSettingsPresenter;
class IgnoredAppsPresenter;
class SourceSettingsPresenter;
class UpdateSettingsPresenter;

Q_MOC_INCLUDE("ui/settings/BackupSettingsPresenter.h")
Q_MOC_INCLUDE("ui/settings/GeneralSettingsPresenter.h")
Q_MOC_INCLUDE("ui/settings/IgnoredAppsPresenter.h")
Q_MOC_INCLUDE("ui/settings/SourceSettingsPresenter.h")
Q_MOC_INCLUDE("ui/settings/UpdateSettingsPresenter.h")

// What the Appearance, Keyboard shortcuts, program-update and About blocks and the footer of
// the Settings window show and do, with the presenters of the other blocks' contents. Declared
// with the window's content, over the window's presenter. Main thread.
class SettingsContentPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::SettingsWindowPresenter *window MEMBER m_window REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::ShortcutCenter *shortcuts MEMBER m_shortcuts REQUIRED)
    Q_PROPERTY(quillmoss::Beep *beep MEMBER m_beep REQUIRED)
    Q_PROPERTY(quillmoss::QueueActions *queueActions MEMBER m_queueActions REQUIRED)
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_tools REQUIRED)
    Q_PROPERTY(quillmoss::MoveCenter *move MEMBER m_move REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::BackupState *backupState MEMBER m_backupState REQUIRED)
    // As the services below say.
    Q_PROPERTY(quillmoss::SelfUpdateControls *selfUpdate MEMBER m_selfUpdate)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls)
    Q_PROPERTY(QString websiteRoot MEMBER m_websiteRoot)
    Q_PROPERTY(QString appVersion MEMBER m_appVersion)
    // The rollback side of the Backups block; none leaves the block empty. Kept files are
    // measured with `sizes`, the system's when none.
    Q_PROPERTY(quillmoss::RollbackCenter *rollback MEMBER m_rollback)
    Q_PROPERTY(quillmoss::PrivateSize *sizes MEMBER m_sizes)
    // The Mac whose memory the Updates block tells; none: this machine's.
    Q_PROPERTY(quillmoss::SystemFacts system READ system WRITE setSystem)
    // Picks the other updater's settings for the Ignored apps block; none picks nothing.
    Q_PROPERTY(quillmoss::FileChooser *chooser MEMBER m_chooser)
    Q_PROPERTY(QString appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(QQmlListProperty<quillmoss::ShortcutRowPresenter> shortcutRows READ shortcutRowList CONSTANT)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY selfUpdateChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY selfUpdateChanged)
    Q_PROPERTY(QString lastCheckedText READ lastCheckedText NOTIFY selfUpdateChanged)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY versionLineChanged)
    // The licences the program carries, shown over the window while this is on.
    Q_PROPERTY(bool showsLicenses READ showsLicenses WRITE setShowsLicenses NOTIFY showsLicensesChanged)
    Q_PROPERTY(QString licenseText READ licenseText CONSTANT)
    Q_PROPERTY(quillmoss::UpdateSettingsPresenter *updateSettings READ updateSettings CONSTANT)
    Q_PROPERTY(quillmoss::SourceSettingsPresenter *sourceSettings READ sourceSettings CONSTANT)
    Q_PROPERTY(quillmoss::BackupSettingsPresenter *backupSettings READ backupSettings CONSTANT)
    Q_PROPERTY(quillmoss::GeneralSettingsPresenter *generalSettings READ generalSettings CONSTANT)
    Q_PROPERTY(quillmoss::IgnoredAppsPresenter *ignoredApps READ ignoredApps CONSTANT)
public:
    // Everything referred to must outlive the presenter.
    struct Services {
        QuillmossModel &model;
        ShortcutCenter &shortcuts;
        Beep &beep;
        // None where the program has no updater with a feed.
        SelfUpdateControls *selfUpdate = nullptr;
        // None opens nothing.
        UrlOpener *urls = nullptr;
        // The product web site's https address; anything else opens nothing.
        QString websiteRoot = {};
        QString appVersion = {};
        // The presenters of the Updates, Sources and Backups contents; none leaves those
        // blocks empty.
        UpdateSettingsPresenter *updateSettings = nullptr;
        SourceSettingsPresenter *sourceSettings = nullptr;
        BackupSettingsPresenter *backupSettings = nullptr;
        // The presenters of the General tab's move, history, startup, sharing and quitting
        // blocks, and of the Ignored apps block; none leaves those blocks empty.
        GeneralSettingsPresenter *generalSettings = nullptr;
        IgnoredAppsPresenter *ignoredApps = nullptr;
    };

    SystemFacts system() const { return m_system; }
    void setSystem(const SystemFacts &system) { m_system = system; }

    // For QML, which sets the window, the stores and the rest and then starts it; the blocks'
    // presenters are made then.
    explicit SettingsContentPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit SettingsContentPresenter(Services services, QObject *parent = nullptr);

    // `page` of the site at `root`, or none unless `root` is an https address with a host.
    static std::optional<QUrl> websitePage(const QString &root, const QString &page);

    QString appearance() const;
    Q_INVOKABLE void chooseAppearance(const QString &raw);

    QList<ShortcutRowPresenter *> shortcutRows() const { return m_rows; }
    QQmlListProperty<ShortcutRowPresenter> shortcutRowList() { return {this, &m_rows}; }
    // Every action back on its own combination, saved in full, and a toast saying so.
    Q_INVOKABLE void restoreDefaultShortcuts();

    bool canCheck() const;
    bool automaticallyChecks() const;
    void setAutomaticallyChecks(bool on);
    QString lastCheckedText() const;
    Q_INVOKABLE void checkNow();

    // "privacy.html" or "support.html" in the browser; a build that names no site says so.
    Q_INVOKABLE void openWebPage(const QString &page);
    bool showsLicenses() const;
    void setShowsLicenses(bool shows);
    QString licenseText() const;

    QString versionLine() const;

    UpdateSettingsPresenter *updateSettings() const { return m_services->updateSettings; }
    SourceSettingsPresenter *sourceSettings() const { return m_services->sourceSettings; }
    BackupSettingsPresenter *backupSettings() const { return m_services->backupSettings; }
    GeneralSettingsPresenter *generalSettings() const { return m_services->generalSettings; }
    IgnoredAppsPresenter *ignoredApps() const { return m_services->ignoredApps; }

Q_SIGNALS:
    void appearanceChanged();
    void selfUpdateChanged();
    void versionLineChanged();
    void showsLicensesChanged();

protected:
    void start() override;
    QmlPresenter *builtOver() const override { return m_window; }

private:
    // The services over the properties QML set, with the blocks' presenters made for them.
    Services servicesOfBlocks();

    SettingsWindowPresenter *m_window = nullptr;
    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    Clock *m_clock = nullptr;
    ShortcutCenter *m_shortcuts = nullptr;
    Beep *m_beep = nullptr;
    QueueActions *m_queueActions = nullptr;
    ToolCenter *m_tools = nullptr;
    MoveCenter *m_move = nullptr;
    HistoryStore *m_history = nullptr;
    SelfUpdateControls *m_selfUpdate = nullptr;
    UrlOpener *m_urls = nullptr;
    QString m_websiteRoot;
    QString m_appVersion;
    RollbackCenter *m_rollback = nullptr;
    BackupState *m_backupState = nullptr;
    PrivateSize *m_sizes = nullptr;
    SystemFacts m_system;
    FileChooser *m_chooser = nullptr;
    std::optional<Services> m_services;
    QList<ShortcutRowPresenter *> m_rows;
    bool m_showsLicenses = false;
};

} // namespace quillmoss
