/*
 * Builds five Settings views over one scanned sample: three of the General tab and two of the
 * Sources tab. The model is first given ignored apps and a skipped version, and then each view
 * gets defaults, a window presenter and a content presenter of its own. Model, history, shortcuts
 * and beep are shared, so what sets the views apart lies in their defaults, their window state and
 * whether they are given the move centre. views() hands out plain pointers to objects owned here.
 */
#include "GallerySettingsGeneral.h"

#include "GalleryDefaults.h"

#include "app/AppWiring.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/UserDefaults.h"
#include "ui/settings/GeneralSettingsPresenter.h"
#include "ui/settings/IgnoredAppsPresenter.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsState.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"

using namespace quillmoss;

// Lets the content presenters ask for a beep without a sound being made.
class GallerySettingsGeneral::Quiet final : public Beep
{
public:
    void play() override {}
};

namespace {

// The first record the model shows with `status`, after skipping `skip` of them.
std::optional<AppRecord> firstOf(const QuillmossModel &model, QuillmossModel::AppStatus status, qsizetype skip = 0)
{
    // The skip counts within one section. With skip 1, a section of one record fails the test (1 >
    // 1) and the search goes on; a section of two gives its second record.
    for (const QuillmossModel::StatusSection &section : model.statusSections())
        if (section.status == status && section.records.size() > skip)
            return section.records.at(skip);
    return std::nullopt;
}

} // namespace

GallerySettingsGeneral::GallerySettingsGeneral()
{
    // Without a sample no view is added and views() returns an empty list.
    if (!m_mac.isReady())
        return;
    AppWiring &wiring = m_mac.wiring();
    QuillmossModel &model = wiring.model();
    using Status = QuillmossModel::AppStatus;
    // The ids are collected first and ignored in one call, so the first choice cannot change the
    // sections the second is looked up in.
    QSet<QString> ignored;
    for (const Status status : {Status::upToDate, Status::notTracked})
        if (const std::optional<AppRecord> record = firstOf(model, status))
            ignored.insert(record->id());
    model.addIgnored(ignored);
    // Takes the second app that is behind, so the first stays as it is. With fewer than two in the
    // section nothing is skipped.
    if (const std::optional<AppRecord> skipped = firstOf(model, Status::behind, 1))
        model.skipVersion(*skipped);

    m_beep = std::make_unique<Quiet>();
    // The shortcuts have defaults of their own, apart from those of the five windows.
    m_shortcuts = std::make_unique<ShortcutCenter>(newDefaults(QStringLiteral("general"), {}), wiring.platform().clock);

    // The top of the General tab, idle.
    SettingsWindowPresenter &top = addWindow(newDefaults(QStringLiteral("general"), {QStringLiteral("Language")}));
    // A view only points to its window and content; m_windows and m_contents own them.
    m_views.push_back({&top, &addContent(top, false)});

    // Its lower blocks, with App Management acknowledged.
    const QStringList upper = {QStringLiteral("Language"), QStringLiteral("Move to a new Mac"),
                               QStringLiteral("History")};
    UserDefaults &acknowledged = newDefaults(QStringLiteral("general"), upper);
    // Set before the window is built, so that it is acknowledged from the first read.
    acknowledged.setBool(QStringLiteral("appManagementAcknowledged"), true);
    SettingsWindowPresenter &lower = addWindow(acknowledged);
    m_views.push_back({&lower, &addContent(lower, false)});

    // An export gathering; the move centre is the sample's own.
    wiring.move().setIsExporting(true);
    SettingsWindowPresenter &busy = addWindow(newDefaults(QStringLiteral("general"), {QStringLiteral("Language")}));
    // Changes the state of this window only; the other views keep theirs.
    busy.state().setAppManagementSetupStarted(true);
    // The one content that is given the move centre, so the export flag set above does not reach
    // the other views through theirs.
    m_views.push_back({&busy, &addContent(busy, true)});

    // The Sources tab's ignored apps, and the question of an import.
    const QStringList sources = {QStringLiteral("Where Quillmoss looks"), QStringLiteral("Command-line tools")};
    SettingsWindowPresenter &rows = addWindow(newDefaults(QStringLiteral("sources"), sources));
    m_views.push_back({&rows, &addContent(rows, false)});
    SettingsWindowPresenter &asking = addWindow(newDefaults(QStringLiteral("sources"), sources));
    // A plan made by hand: two apps to ignore and one version, 2.0, to skip. It is only placed in
    // the window's state, and nothing here carries it out.
    MacUpdaterImport::Plan plan;
    plan.ignore = {QStringLiteral("com.example.one"), QStringLiteral("com.example.two")};
    plan.skip = {{QStringLiteral("com.example.three"), QStringLiteral("2.0")}};
    asking.state().setMacUpdaterPlan(plan);
    m_views.push_back({&asking, &addContent(asking, false)});
}

GallerySettingsGeneral::~GallerySettingsGeneral() = default;

// Adds a fresh store and returns a reference that stays valid as m_defaults grows, since the
// vector holds pointers.
UserDefaults &GallerySettingsGeneral::newDefaults(const QString &tab, const QStringList &collapsed)
{
    UserDefaults &defaults = *m_defaults.emplace_back(std::make_unique<GalleryDefaults>());
    defaults.setString(QStringLiteral("settings.tab"), tab);
    // One flag for each section, such as settingsSectionCollapsed.Language. Sections not in the
    // list get no entry.
    for (const QString &id : collapsed)
        defaults.setBool(QStringLiteral("settingsSectionCollapsed.") + id, true);
    return defaults;
}

// The defaults must already hold the tab and flags the window is to start with, and must live as
// long as it does.
SettingsWindowPresenter &GallerySettingsGeneral::addWindow(UserDefaults &defaults)
{
    AppWiring &wiring = m_mac.wiring();
    return *m_windows.emplace_back(std::make_unique<SettingsWindowPresenter>(SettingsWindowPresenter::Services{
        .model = wiring.model(), .defaults = defaults, .clock = wiring.platform().clock, .reduceMotion = [] {
            return true;
        }}));
}

// Each window needs a content of its own, because the general and ignored-apps presenters work on
// that window's state. They are made first, as the content keeps pointers to both.
SettingsContentPresenter &GallerySettingsGeneral::addContent(SettingsWindowPresenter &window, bool exporting)
{
    AppWiring &wiring = m_mac.wiring();
    QuillmossModel &model = wiring.model();
    // Without an export the move centre is null, which the general presenter accepts as having
    // none.
    GeneralSettingsPresenter &general = *m_general.emplace_back(std::make_unique<GeneralSettingsPresenter>(
        GeneralSettingsPresenter::Services{.model = model,
                                           .history = wiring.history(),
                                           .state = &window.state(),
                                           .move = exporting ? &wiring.move() : nullptr}));
    IgnoredAppsPresenter &ignored = *m_ignored.emplace_back(std::make_unique<IgnoredAppsPresenter>(
        IgnoredAppsPresenter::Services{.model = model, .state = &window.state()}));
    return *m_contents.emplace_back(
        std::make_unique<SettingsContentPresenter>(SettingsContentPresenter::Services{.model = model,
                                                                                      .shortcuts = *m_shortcuts,
                                                                                      .beep = *m_beep,
                                                                                      .appVersion = appVersionString(),
                                                                                      .generalSettings = &general,
                                                                                      .ignoredApps = &ignored}));
}

// The order is that of the constructor: top, lower blocks, exporting, ignored apps, import
// question.
QVariantList GallerySettingsGeneral::views() const
{
    QVariantList views;
    for (const View &view : m_views)
        views.append(QVariantMap{{QStringLiteral("presenter"), QVariant::fromValue<QObject *>(view.window)},
                                 {QStringLiteral("content"), QVariant::fromValue<QObject *>(view.content)},
                                 {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(m_shortcuts.get())}});
    return views;
}
