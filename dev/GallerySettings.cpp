/*
 * Assembles the Settings window's presenters over one scanned sample and adds a view for each
 * state to be shown. The constructor builds the shared parts from the bottom up, since the later
 * ones take references or pointers to the earlier, and then picks the views by kind. Each view has
 * a window presenter and defaults of its own, while the content, shortcuts and context are the
 * same objects in all of them. The maps from views() hold plain pointers, so this object must
 * outlive their users.
 */
#include "GallerySettings.h"

#include "GalleryDefaults.h"

#include "app/AppWiring.h"
#include "backups/BackupState.h"
#include "backups/RollbackStore.h"
#include "core/HttpClient.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "platform/FileChooser.h"
#include "platform/Platform.h"
#include "platform/PrivateSize.h"
#include "platform/UserDefaults.h"
#include "rollback/RollbackCenter.h"
#include "ui/menubar/AutopilotPausePresenter.h"
#include "ui/menubar/UpdateQueueActions.h"
#include "ui/settings/BackupSettingsPresenter.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/settings/SourceSettingsPresenter.h"
#include "ui/settings/UpdateSettingsPresenter.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"

using namespace quillmoss;

// A build with a feed that checks on its own and last checked a while ago.
class GallerySettings::SelfUpdate final : public SelfUpdateControls
{
public:
    explicit SelfUpdate(QDateTime last)
        : m_last(std::move(last))
    {}
    bool canCheck() const override { return true; }
    bool automaticallyChecks() const override { return true; }
    // Ignored, so automaticallyChecks() stays true whatever the switch is set to.
    void setAutomaticallyChecks(bool) override {}
    std::optional<QDateTime> lastCheckDate() const override { return m_last; }
    void checkNow() override {}

private:
    QDateTime m_last;
};

// Keeps the presenters silent while still giving them the Beep they require.
class GallerySettings::Quiet final : public Beep
{
public:
    void play() override {}
};

GallerySettings::GallerySettings(Kind kind)
{
    // Leaves m_windows empty, so views() returns an empty list.
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    Clock &clock = wiring.platform().clock;
    m_beep = std::make_unique<Quiet>();
    // 5400 seconds is 90 minutes. It is counted back from the sample's clock, so the distance
    // stays the same whenever this runs.
    m_selfUpdate = std::make_unique<SelfUpdate>(clock.now().addSecs(-5400));
    // The first defaults serve the shortcuts and the Updates state. The references taken from
    // back() outlast the growth in addView(), because the vector moves its pointers and not the
    // objects.
    m_defaults.push_back(std::make_unique<GalleryDefaults>());
    m_shortcuts = std::make_unique<ShortcutCenter>(*m_defaults.back(), clock);
    m_updatesState = std::make_unique<SettingsState>(*m_defaults.back());
    m_queueActions = std::make_unique<UpdateQueueActions>(wiring.queue());
    m_pause = std::make_unique<AutopilotPausePresenter>(
        AutopilotPausePresenter::Services{wiring.model(), *m_queueActions, clock});
    // The memory is given as 8 GiB (8 shifted left by 30 bits, 8,589,934,592 bytes) instead of
    // being read from the machine.
    m_updates = std::make_unique<UpdateSettingsPresenter>(UpdateSettingsPresenter::Services{
        .model = wiring.model(), .state = m_updatesState.get(), .physicalMemory = 8ull << 30, .pause = m_pause.get()});
    m_sources = std::make_unique<SourceSettingsPresenter>(
        SourceSettingsPresenter::Services{.model = wiring.model(),
                                          .tools = wiring.tools(),
                                          .paths = wiring.platform().paths,
                                          .terminal = TerminalLauncher(QString())});
    m_backups = std::make_unique<BackupSettingsPresenter>(
        BackupSettingsPresenter::Services{.model = wiring.model(),
                                          .store = wiring.rollback().store().store,
                                          .volumes = *wiring.platform().volumes,
                                          .state = BackupState::shared(),
                                          .sizes = PrivateSize::system()});
    // One content presenter serves all the views, so a change made through it in one view shows in
    // the others.
    m_content = std::make_unique<SettingsContentPresenter>(
        SettingsContentPresenter::Services{.model = wiring.model(),
                                           .shortcuts = *m_shortcuts,
                                           .beep = *m_beep,
                                           .selfUpdate = m_selfUpdate.get(),
                                           .appVersion = appVersionString(),
                                           .updateSettings = m_updates.get(),
                                           .sourceSettings = m_sources.get(),
                                           .backupSettings = m_backups.get()});
    // The map only borrows its three objects; the wiring of m_mac keeps them alive.
    m_context = std::make_unique<QQmlPropertyMap>();
    // The explicit template types store base or interface pointers, and a reader has to ask the
    // variant for that same type.
    m_context->insert({{QStringLiteral("http"), QVariant::fromValue<HttpClient *>(&wiring.httpClient())},
                       {QStringLiteral("chooser"), QVariant::fromValue(wiring.platform().fileChooser.get())},
                       {QStringLiteral("model"), QVariant::fromValue<QuillmossModel *>(&wiring.model())}});
    if (kind == Kind::updates) {
        // The location is changed before any view is added, so no view starts from the old one.
        keepBackupsOnADrive();
        addView(QStringLiteral("updates"), QString());
        // back() is the Updates view just added, so this has to come before the next addView().
        m_windows.back()->state().setPickingManualApp(true);
        addView(QStringLiteral("sources"), QString());
        addView(QStringLiteral("general"), QStringLiteral("backups"));
        return;
    }
    if (kind == Kind::moving) {
        keepBackupsOnADrive();
        // Sets the progress by hand, 3 of 10, without a move being started.
        wiring.model().setBackupMove(ProgressPair{.done = 3, .total = 10});
        addView(QStringLiteral("general"), QStringLiteral("backups"));
        return;
    }
    // The plain kind gives nine views: these six tabs without a search, then three with one.
    for (const char *tab : {"general", "updates", "sources", "appearance", "shortcuts", "about"})
        addView(QString::fromLatin1(tab), QString());
    addView(QStringLiteral("general"), QStringLiteral("dark"));
    addView(QStringLiteral("about"), QStringLiteral("beta login"));
    addView(QStringLiteral("general"), QStringLiteral("backups"));
}

void GallerySettings::keepBackupsOnADrive()
{
    // Written to the sample's own defaults, not to those made for the views, as the location
    // belongs to the store and not to a window.
    m_mac.wiring().platform().defaults->setString(QString::fromUtf16(RollbackStore::locationKey),
                                                  QStringLiteral("/media/sample/Drive/Backups"));
    // Follows the write, so that a reader refreshing on it finds the new location. The state is
    // shared by the whole process and is the one given to the backup presenter.
    BackupState::shared().bump();
}

// Defined here, where the types the header only declares are complete, as the unique_ptr members
// need.
GallerySettings::~GallerySettings() = default;

void GallerySettings::addView(const QString &tab, const QString &search)
{
    AppWiring &wiring = m_mac.wiring();
    UserDefaults &defaults = *m_defaults.emplace_back(std::make_unique<GalleryDefaults>());
    // Stored before the presenter is built, so that the tab is there from its first read.
    defaults.setString(QStringLiteral("settings.tab"), tab);
    auto presenter = std::make_unique<SettingsWindowPresenter>(
        SettingsWindowPresenter::Services{.model = wiring.model(),
                                          .defaults = defaults,
                                          .clock = wiring.platform().clock,
                                          .selfUpdate = m_selfUpdate.get(),
                                          .reduceMotion = [] { return true; }});
    // Text and query are both set, so the view does not depend on the one following from the other
    // later.
    presenter->state().setSearchText(search);
    presenter->state().setQuery(search);
    m_windows.push_back(std::move(presenter));
}

// Makes new maps on each call, but they point to the same presenters.
QVariantList GallerySettings::views() const
{
    QVariantList views;
    for (const auto &window : m_windows)
        views.append(QVariantMap{{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(window.get())},
                                 {QStringLiteral("content"), QVariant::fromValue<QObject *>(m_content.get())},
                                 {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(m_shortcuts.get())},
                                 {QStringLiteral("context"), QVariant::fromValue<QObject *>(m_context.get())}});
    return views;
}
