/*
 * Decides what the Settings window shows and carries out its actions. start() builds the settings
 * state over the defaults, then connects that state and the model to changeSections(), which makes
 * views read the section properties again. Those properties are worked out on each read from the
 * tab or the query, so there is no stored list to keep in step. Two delayed tasks, the search
 * debounce and the scroll, run on the services' clock. start() must have run before the other
 * methods, since they use the services and state it fills in.
 */
#include "ui/settings/SettingsWindowPresenter.h"

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "platform/AppActivation.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "ui/foundation/Motion.h"
#include "ui/settings/CollapsedSettingsSections.h"
#include "ui/settings/PermissionRowsPresenter.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/settings/SettingsState.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

// Joins both names of an app into one text, so the search index gets either wording from a single
// entry.
QString appItem(const QuillmossModel &model, const AppRecord &record)
{
    return record.app.name + u' ' + model.displayName(record.app);
}

} // namespace

SettingsWindowPresenter::SettingsWindowPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

SettingsWindowPresenter::SettingsWindowPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    // The services are already in place, so start() does not build them from the QML properties,
    // which are still null on this path.
    startNow();
}

void SettingsWindowPresenter::start()
{
    // Only a presenter made by QML comes here without services. The model, the defaults and the
    // clock are dereferenced, so they must be set by now; the other pointers may stay null.
    if (!m_services)
        m_services.emplace(Services{.model = *m_model,
                                    .defaults = *m_defaults,
                                    .clock = *m_clock,
                                    .notifier = m_notifier,
                                    .activation = m_activation,
                                    .selfUpdate = m_selfUpdate,
                                    .reduceMotion = Foundation::reduceMotionOf(m_foundation),
                                    .urls = m_urls});
    // Comes before everything below that reads or connects to the state, searchMode() included.
    m_state = new SettingsState(m_services->defaults, this);
    QuillmossModel &model = m_services->model;
    m_autonomyRowModel.setRows(autonomyRows());
    // Records the starting mode, so that the first query change is compared with what was really
    // shown. With the default of false, a state that began in search mode would look like a search
    // just starting.
    m_searching = searchMode();
    // Only a query change passes true; changes of tab, collapse state or model data never animate
    // the list.
    connect(m_state, &SettingsState::queryChanged, this, [this] { changeSections(true); });
    for (const auto signal : {&SettingsState::tabChanged, &SettingsState::collapsedSectionsChanged})
        connect(m_state, signal, this, [this] { changeSections(false); });
    for (const auto signal : {&QuillmossModel::autonomyChanged, &QuillmossModel::ignoredIDsChanged,
                              &QuillmossModel::manualOnlyIDsChanged, &QuillmossModel::recordsChanged})
        connect(&model, signal, this, [this] { changeSections(false); });
    connect(&model, &QuillmossModel::autonomyChanged, this, &SettingsWindowPresenter::autonomyChanged);
    connect(m_state, &SettingsState::searchTextChanged, this, &SettingsWindowPresenter::followSearchText);
    connect(m_state, &SettingsState::focusSectionChanged, this, &SettingsWindowPresenter::revealFocusedSection);
    if (m_services->activation)
        connect(m_services->activation, &AppActivation::becameActive, this, &SettingsWindowPresenter::becameActive);
    // Without a notifier m_permission stays null, and reading or requesting the permission does
    // nothing.
    if (m_services->notifier) {
        m_permission = new NotificationPermissionFlow(*m_services->notifier, this);
        // Copies the flow's result into the shared state, where views and the permission rows can
        // find it.
        connect(m_permission, &NotificationPermissionFlow::changed, this, [this] {
            m_state->setNotificationState(m_permission->state());
            m_state->setRequestingNotifications(m_permission->requesting());
        });
    }
    m_permissionRows = new PermissionRowsPresenter(
        {.state = *m_state, .urls = m_services->urls, .requestNotifications = [this] { requestNotifications(); }},
        this);
}

SettingsWindowPresenter::~SettingsWindowPresenter()
{
    m_debounce.cancel();
    m_scroll.cancel();
}

SettingsConditions SettingsWindowPresenter::conditions() const
{
    return {.autonomy = m_services->model.autonomy(),
            .ignoredCount = m_services->model.ignoredIDs().size(),
            .selfUpdate = m_services->selfUpdate != nullptr};
}

SettingsSearch::LiveWords SettingsWindowPresenter::liveWords() const
{
    // The manual and ignored apps come from the model's records, so an ignored ID that has no
    // record adds no word here, although conditions() still counts it.
    const QuillmossModel &model = m_services->model;
    SettingsSearch::LiveWords live;
    for (const AppRecord &record : model.manualOnlyRecords())
        live.manualApps.append(appItem(model, record));
    for (const AppRecord &record : model.records()) {
        if (model.ignoredIDs().contains(record.app.id()))
            live.ignoredApps.append(appItem(model, record));
    }
    for (const QString &code : supportedAppLanguages())
        live.languageNames.append(ownLanguageName(code));
    return live;
}

void SettingsWindowPresenter::changeSections(bool byQuery)
{
    const bool searching = searchMode();
    // The function is tested before the call because calling an empty std::function throws.
    // Without one, motion counts as allowed.
    const bool still = m_services->reduceMotion && m_services->reduceMotion();
    // m_searching still holds the previous mode here, so it may be overwritten only after this
    // line. Going from no search to a search gives searching true and m_searching false, hence no
    // animation; changing the query within a search gives true for both.
    const bool animates = byQuery && searching && m_searching && !still;
    m_searching = searching;
    if (animates != m_animatesSections) {
        m_animatesSections = animates;
        Q_EMIT animatesSectionsChanged();
    }
    Q_EMIT sectionsChanged();
}

bool SettingsWindowPresenter::searchMode() const
{
    return SettingsSearch::isSearchMode(m_state->query());
}

QList<SettingsSection> SettingsWindowPresenter::shownSections() const
{
    const QList<SettingsSection> listed = SettingsCatalog::listed(conditions());
    QList<SettingsSection> shown;
    if (!searchMode()) {
        // In tab mode each block keeps the catalogue's own isLast.
        const SettingsTab tab = m_state->selectedTab();
        for (const SettingsSection &section : listed) {
            if (section.tab == tab)
                shown.append(section);
        }
        return shown;
    }
    // Once per evaluation: the index reads the model and the language afresh.
    const SettingsSearch::Index index = SettingsSearch::index(liveWords());
    // Taken by value because isLast is rewritten on the copy. If three blocks match and the
    // feedback block is not among them, none of the three is marked last.
    for (SettingsSection section : listed) {
        if (!SettingsSearch::matches(section.id, m_state->query(), index))
            continue;
        // Only the last block of the whole list goes without a rule, whatever else matched.
        section.isLast = section.id == QLatin1String(SettingsCatalog::sendFeedback);
        shown.append(section);
    }
    return shown;
}

bool SettingsWindowPresenter::isCollapsed(const QString &id) const
{
    // A search only hides the stored collapse states, so they apply again as soon as it ends.
    return !searchMode() && m_state->collapsedSections().contains(id);
}

bool SettingsWindowPresenter::showsNoMatch() const
{
    // The mode is tested first, so the sections and their search index are not built just to
    // answer this outside a search.
    return searchMode() && shownSections().isEmpty();
}

bool SettingsWindowPresenter::showsFooter() const
{
    return !searchMode() && m_state->selectedTab() == SettingsTab::about;
}

QString SettingsWindowPresenter::noMatchTitle() const
{
    if (!searchMode())
        return {};
    return localized("No settings match “%1”.").arg(SettingsSearch::trimmed(m_state->query()));
}

QString SettingsWindowPresenter::scrollIdentity() const
{
    // Stays the same for every query, so typing within a search does not look like a new list,
    // while switching tabs or entering a search does.
    return searchMode() ? QStringLiteral("search") : m_state->tab();
}

PermissionRowsPresenter *SettingsWindowPresenter::permissions() const
{
    return m_permissionRows;
}

SettingsState *SettingsWindowPresenter::stateObject() const
{
    return m_state;
}

QStringList SettingsWindowPresenter::sectionIds() const
{
    // Takes the whole catalogue, not just the blocks listed under the present conditions. The
    // property is declared CONSTANT, so its content must not vary with the model.
    QStringList ids;
    for (const SettingsSection &section : SettingsCatalog::all())
        ids.append(section.id);
    return ids;
}

QVariantMap SettingsWindowPresenter::sectionInfo() const
{
    // Holds an entry only for the blocks shown now, so a missing id means a hidden block. The map
    // sorts by id; the display order has to come from sectionIds().
    QVariantMap info;
    const qsizetype ignored = m_services->model.ignoredIDs().size();
    for (const SettingsSection &section : shownSections()) {
        info.insert(section.id, QVariantMap{{QStringLiteral("title"), SettingsCatalog::title(section.id, ignored)},
                                            {QStringLiteral("subtitle"), SettingsCatalog::subtitle(section)},
                                            {QStringLiteral("isLast"), section.isLast},
                                            {QStringLiteral("collapsed"), isCollapsed(section.id)}});
    }
    return info;
}

void SettingsWindowPresenter::toggleSection(const QString &id)
{
    // Reads the stored set and not isCollapsed(), which is false throughout a search: negating
    // that would store "collapsed" on every toggle made while searching.
    storeCollapsed(id, !m_state->collapsedSections().contains(id));
}

void SettingsWindowPresenter::storeCollapsed(const QString &id, bool collapsed)
{
    // Edits a copy and hands it back through the setter, so the state can tell its listeners.
    QSet<QString> sections = m_state->collapsedSections();
    if (collapsed)
        sections.insert(id);
    else
        sections.remove(id);
    m_state->setCollapsedSections(std::move(sections));
    // Each block has its own key, the prefix followed by its id. Expanding writes false and does
    // not remove the key.
    m_services->defaults.setBool(QString::fromUtf16(collapsedSectionKeyPrefix) + id, collapsed);
}

void SettingsWindowPresenter::revealFocusedSection()
{
    // Copied before the name is cleared below, since the later steps still need it.
    const QString id = m_state->focusSection();
    if (id.isEmpty())
        return;
    // The write comes back through the defaults' notice and finds nothing left to reveal.
    m_state->setFocusSection(QString());
    storeCollapsed(id, false);
    scrollLater(id);
}

void SettingsWindowPresenter::scrollLater(const QString &id)
{
    QPointer<SettingsWindowPresenter> self(this);
    // Taken from the services up front, so the wait does not reach through a presenter that may be
    // gone. The clock itself has to outlive the task's use of it.
    Clock *clock = &m_services->clock;
    // Holds the window weakly: one closed meanwhile scrolls nothing.
    m_scroll = TaskHandle::start([self, clock, id](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(scrollDelay, cancel);
        // Tested after the wait, because the window can be dropped or the task cancelled while it
        // is suspended.
        if (cancel.stop_requested() || !self)
            co_return;
        // Looks the block up again after the delay, so a change of tab or query in the meantime
        // counts. If the block is no longer shown, no scroll is requested.
        for (const SettingsSection &section : self->shownSections()) {
            if (section.id == id) {
                const bool still = self->m_services->reduceMotion && self->m_services->reduceMotion();
                Q_EMIT self->scrollRequested(id, !still);
                co_return;
            }
        }
    });
}

void SettingsWindowPresenter::followSearchText()
{
    // Every change of text restarts the wait. With 180 ms of debounce, changes at 0 ms and 100 ms
    // lead to one query at about 280 ms, as the first task is cancelled.
    m_debounce.cancel();
    // An emptied field skips the wait, and the cancel above keeps an older text from coming back
    // as the query.
    if (m_state->searchText().isEmpty()) {
        m_state->setQuery(QString());
        return;
    }
    QPointer<SettingsWindowPresenter> self(this);
    Clock *clock = &m_services->clock;
    m_debounce = TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(debounce, cancel);
        if (cancel.stop_requested() || !self)
            co_return;
        // Reads the text as it stands when the wait ends, not a copy from its start.
        self->m_state->setQuery(self->m_state->searchText());
    });
}

void SettingsWindowPresenter::clearSearch()
{
    m_state->setSearchText(QString());
    // Set here too, so that emptying the results does not depend on the text's change signal
    // reaching followSearchText().
    m_state->setQuery(QString());
}

void SettingsWindowPresenter::clearSearchText()
{
    m_state->setSearchText(QString());
}

void SettingsWindowPresenter::focusSearch()
{
    Q_EMIT focusSearchRequested();
}

void SettingsWindowPresenter::openWhatsNew()
{
    m_state->setShowsWhatsNew(true);
}

QString SettingsWindowPresenter::autonomy() const
{
    return rawValue(m_services->model.autonomy());
}

QList<AutonomyRow> SettingsWindowPresenter::autonomyRows() const
{
    // QT_TRANSLATE_NOOP only marks the literals for extraction; localized() translates them when
    // the rows are built. Both must name the same context, or the lookup finds no translation.
    const auto row = [](AutonomyLevel level, const char *label, const char *info) {
        return AutonomyRow{rawValue(level), localized(label), localized(info)};
    };
    return {
        row(AutonomyLevel::nothing, QT_TRANSLATE_NOOP("Quillmoss", "Nothing without me"),
            QT_TRANSLATE_NOOP("Quillmoss", "Just show me what's behind.")),
        row(AutonomyLevel::securityOnly, QT_TRANSLATE_NOOP("Quillmoss", "Critical updates only"),
            QT_TRANSLATE_NOOP("Quillmoss", "Install updates the developer marks critical, ask about the rest.")),
        row(AutonomyLevel::everything, QT_TRANSLATE_NOOP("Quillmoss", "Everything, quietly"),
            QT_TRANSLATE_NOOP("Quillmoss", "Install every update as it appears; notify me after.")),
    };
}

void SettingsWindowPresenter::chooseAutonomy(const QString &raw)
{
    // A text that names no level leaves the current one in place.
    if (const std::optional<AutonomyLevel> level = fromRawValue<AutonomyLevel>(raw))
        m_services->model.setAutonomy(*level);
}

void SettingsWindowPresenter::becameActive()
{
    // Back from System Settings after the App Management hand-off: the setup is under way.
    if (!m_state->appManagementSettingsOpened())
        return;
    // Cleared so that a later activation, without another hand-off, changes nothing.
    m_state->setAppManagementSettingsOpened(false);
    m_state->setAppManagementSetupStarted(true);
}

void SettingsWindowPresenter::readNotificationPermission()
{
    if (m_permission)
        m_permission->refresh();
}

void SettingsWindowPresenter::requestNotifications()
{
    if (m_permission)
        m_permission->request();
}

} // namespace quillmoss
