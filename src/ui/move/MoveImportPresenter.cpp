/*
 * Shows a MoveCenter's import as a sheet and turns the sheet's actions into calls on that centre.
 * The getters here compute their answers from the centre each time, sorting the pending file's
 * apps into groups by route and naming them by position in the file. start() has to run before
 * anything that uses the services; it connects the centre's signals so that a change refreshes the
 * row models and then announces the affected properties. Actions therefore update no rows
 * themselves: they change the centre, and its signals bring the result back.
 */
#include "ui/move/MoveImportPresenter.h"

#include "core/TaskHandle.h"

#include <QPointer>

#include <algorithm>

namespace quillmoss {

namespace {

using Route = MoveFile::App::Route;

// There is no default case, so a compiler can point out a group added later without a route.
Route routeOf(MoveImportPresenter::Group group)
{
    switch (group) {
    case MoveImportPresenter::Group::canInstall:
        return Route::canInstall;
    case MoveImportPresenter::Group::appStore:
        return Route::appStore;
    case MoveImportPresenter::Group::downloadYourself:
        return Route::downloadYourself;
    case MoveImportPresenter::Group::alreadyHere:
        break;
    }
    return Route::alreadyHere;
}

// Lives as long as the program, so apps() can return a reference even without a pending file.
const QList<MoveFile::App> noApps;

} // namespace

MoveImportPresenter::MoveImportPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

// `m_move` takes its address out of `m_services`, which must therefore be initialised first.
MoveImportPresenter::MoveImportPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
    , m_move(&m_services->move)
{
    start();
}

void MoveImportPresenter::start()
{
    // Services given to the constructor are kept; otherwise they are put together from the
    // properties QML has set by now.
    if (!m_services) {
        // The locale is asked for later, when the model may be gone: the QPointer is null then and
        // a default locale stands in.
        const QPointer<QuillmossModel> model(m_model);
        m_services.emplace(Services{.move = *m_move,
                                    .appStore = {.session = m_feeds, .settings = m_appStoreLookup, .urls = m_urls},
                                    .applications = m_applications,
                                    .locale = [model] { return model ? model->appLocale() : QLocale(); },
                                    .screenHeight = [shell = m_shell] { return shell->screenHeight(); }});
    }
    m_icons.emplace(m_services->applications);
    using Told = void (MoveImportPresenter::*)();
    // Signals are member functions, so they can stand in a table and be emitted through a pointer.
    // A new pending file reaches all five, while a change of Homebrew's presence reaches none and
    // only refreshes the rows.
    const Told file = &MoveImportPresenter::fileChanged, run = &MoveImportPresenter::runChanged,
               choices = &MoveImportPresenter::choicesChanged, button = &MoveImportPresenter::buttonChanged,
               tools = &MoveImportPresenter::toolsChanged;
    // What each change of the centre reaches of the sheet; the rows follow every one.
    const std::pair<void (MoveCenter::*)(), QList<Told>> reach[] = {
        {&MoveCenter::pendingChanged, {file, run, choices, button, tools}},
        {&MoveCenter::installedIDsChanged, {file, run, choices, button}},
        {&MoveCenter::hasHomebrewChanged, {}},
        {&MoveCenter::selectedChanged, {run, choices, button}},
        {&MoveCenter::includeToolsChanged, {choices, button}},
        {&MoveCenter::includeSettingsChanged, {choices, button}},
        {&MoveCenter::statesChanged, {run}},
        {&MoveCenter::toolsStateChanged, {run, tools}},
        {&MoveCenter::isRunningChanged, {run, button}},
        {&MoveCenter::isFinishedChanged, {run, button}},
        {&MoveCenter::isCheckingToolsChanged, {tools}},
        {&MoveCenter::missingToolsChanged, {tools}},
        {&MoveCenter::refusedToolsChanged, {tools}},
    };
    for (const auto &[input, groups] : reach) {
        // The models are refreshed first, so whoever reacts to a signal finds rows that match the
        // centre. The list of signals is copied into the lambda because the table ends with
        // start().
        connect(m_move, input, this, [this, groups = groups] {
            updateRowModels();
            for (const Told told : groups)
                (this->*told)();
        });
    }
    // What the centre already holds sends no signal, so the first rows are filled here.
    updateRowModels();
}

void MoveImportPresenter::updateRowModels()
{
    m_installRowModel.setRows(installRows());
    m_appStoreRowModel.setRows(appStoreRows());
    m_downloadRowModel.setRows(downloadRows());
    m_refusedToolModel.setRows(refusedTools());
}

const QList<MoveFile::App> &MoveImportPresenter::apps() const
{
    // The reference leads into the centre's pending file and must not be kept across a change of
    // it.
    return m_move->pending() ? m_move->pending()->apps : noApps;
}

const MoveFile::App *MoveImportPresenter::appAt(int index) const
{
    const QList<MoveFile::App> &all = apps();
    return index >= 0 && index < all.size() ? &all.at(index) : nullptr;
}

// The result holds ascending positions in the file, not places within the group: apps routed
// install, store, install give {0, 2} for canInstall.
QList<int> MoveImportPresenter::group(Group group) const
{
    QList<int> positions;
    const QList<MoveFile::App> &all = apps();
    for (int i = 0; i < all.size(); ++i) {
        if (MoveFile::App::route(all.at(i), m_move->installedIDs()) == routeOf(group))
            positions.append(i);
    }
    return positions;
}

// States are keyed by bundle id, so two apps of one id share a state.
std::optional<MoveCenter::ItemState> MoveImportPresenter::stateOf(const MoveFile::App &app) const
{
    const auto found = m_move->states().constFind(app.bundleID);
    if (found == m_move->states().cend())
        return std::nullopt;
    return *found;
}

// The selection may hold ids from other groups, so its size would not do; two installable apps of
// one id count twice.
int MoveImportPresenter::selectedInstallable() const
{
    const QList<int> installable = group(Group::canInstall);
    return int(std::count_if(installable.cbegin(), installable.cend(),
                             [this](int i) { return m_move->selected().contains(apps().at(i).bundleID); }));
}

// Three ticked installable apps, one without a state, one installing and one failed, give a total
// of 3, one failed and the second as current.
MoveImportPresenter::Counts MoveImportPresenter::counts() const
{
    Counts counts;
    for (const int i : group(Group::canInstall)) {
        const MoveFile::App &app = apps().at(i);
        if (!m_move->selected().contains(app.bundleID))
            continue;
        ++counts.total;
        const std::optional<MoveCenter::ItemState> state = stateOf(app);
        if (!state)
            continue;
        counts.finished += state->isFinished() ? 1 : 0;
        counts.failed += state->kind == MoveCenter::ItemState::Kind::failed ? 1 : 0;
        // The first installing app in file order is kept. The pointer leads into the pending file,
        // so the counts are for immediate use.
        if (!counts.current && state->kind == MoveCenter::ItemState::Kind::installing)
            counts.current = &app;
    }
    return counts;
}

QLocale MoveImportPresenter::locale() const
{
    return m_services->locale ? m_services->locale() : QLocale();
}

bool MoveImportPresenter::hasFile() const
{
    return m_move->pending().has_value();
}

bool MoveImportPresenter::isRunning() const
{
    return m_move->isRunning();
}

bool MoveImportPresenter::isFinished() const
{
    return m_move->isFinished();
}

bool MoveImportPresenter::showsProgress() const
{
    return m_move->isRunning() || m_move->isFinished();
}

int MoveImportPresenter::progressFinished() const
{
    return counts().finished;
}

int MoveImportPresenter::progressTotal() const
{
    return counts().total;
}

bool MoveImportPresenter::allSelected() const
{
    // Without installable apps both sides are 0 and the answer is true.
    return selectedInstallable() == group(Group::canInstall).size();
}

bool MoveImportPresenter::includeTools() const
{
    return m_move->includeTools();
}

bool MoveImportPresenter::includeSettings() const
{
    return m_move->includeSettings();
}

bool MoveImportPresenter::showsToolsRow() const
{
    return m_move->pending() && !m_move->pending()->tools.isEmpty();
}

bool MoveImportPresenter::toolsRowEnabled() const
{
    return !m_move->isCheckingTools() && !m_move->missingTools().isEmpty();
}

bool MoveImportPresenter::showsAlreadyHere() const
{
    return !group(Group::alreadyHere).isEmpty();
}

QString MoveImportPresenter::buttonRole() const
{
    // Finished is tested before running, as in pressButton(), so the role and the act agree.
    if (m_move->isFinished())
        return QStringLiteral("done");
    if (m_move->isRunning())
        return QStringLiteral("background");
    return QStringLiteral("install");
}

bool MoveImportPresenter::buttonEnabled() const
{
    if (m_move->isFinished() || m_move->isRunning())
        return true;
    // Settings or tools alone are enough to start an import.
    return selectedInstallable() > 0 || m_move->includeSettings() || m_move->includeTools();
}

int MoveImportPresenter::sheetHeight() const
{
    return sheetHeight(m_services->screenHeight ? m_services->screenHeight() : std::nullopt);
}

int MoveImportPresenter::sheetHeight(std::optional<int> visibleHeight)
{
    // A visible height of 700 gives 620; 900 gives 660, not 820.
    constexpr int tallest = 660;
    return visibleHeight ? std::min(*visibleHeight - 80, tallest) : tallest;
}

// The page is named by the move file, so only web schemes pass; another scheme could start some
// other program. QUrl keeps the scheme in lower case, so plain comparison is enough.
bool MoveImportPresenter::isOpenablePage(const QUrl &page)
{
    return page.isValid() && (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https"));
}

void MoveImportPresenter::toggle(int index)
{
    const MoveFile::App *app = appAt(index);
    if (!app || m_move->isRunning())
        return;
    MoveCenter::IdSet selected = m_move->selected();
    // remove() answers false when the id was not ticked, and then it is added. Rows sharing an id
    // flip together.
    if (!selected.remove(app->bundleID))
        selected.insert(app->bundleID);
    m_move->setSelected(selected);
}

void MoveImportPresenter::selectAll()
{
    if (m_move->isRunning())
        return;
    // Decided once, before the set changes. With two of three ticked, a first call ticks the third
    // and the next unticks all three; ids outside the group stay as they are.
    const bool clear = allSelected();
    MoveCenter::IdSet selected = m_move->selected();
    for (const int i : group(Group::canInstall)) {
        if (clear)
            selected.remove(apps().at(i).bundleID);
        else
            selected.insert(apps().at(i).bundleID);
    }
    m_move->setSelected(selected);
}

void MoveImportPresenter::flipTools()
{
    if (!m_move->isRunning())
        m_move->setIncludeTools(!m_move->includeTools());
}

void MoveImportPresenter::flipSettings()
{
    if (!m_move->isRunning())
        m_move->setIncludeSettings(!m_move->includeSettings());
}

void MoveImportPresenter::pressButton()
{
    // The branches follow buttonRole(). The last asks buttonEnabled() again, so a call with
    // nothing chosen starts no run.
    if (m_move->isFinished())
        m_move->close();
    else if (m_move->isRunning())
        m_move->dismiss();
    else if (buttonEnabled())
        m_move->run();
}

void MoveImportPresenter::close()
{
    m_move->dismiss();
}

void MoveImportPresenter::openAppStore(int index)
{
    const MoveFile::App *app = appAt(index);
    if (!app)
        return;
    // Not tied to the sheet: an opening started finishes after the sheet has gone.
    TaskHandle::start([app = *app, lookup = m_services->appStore](CancelToken) -> QCoro::Task<void> {
        // The app is a copy because the pending file it came from can be replaced during the
        // await.
        co_await openAppStorePage(app, lookup);
    });
}

void MoveImportPresenter::openPage(int index)
{
    const MoveFile::App *app = appAt(index);
    // No page, a scheme that is not for the web and a missing opener all end here without a
    // message.
    if (!app || !app->webPage || !isOpenablePage(*app->webPage) || !m_services->appStore.urls)
        return;
    // Like the store opening, this can outlast the sheet, so it captures the opener and a copy of
    // the page rather than the presenter.
    TaskHandle::start([urls = m_services->appStore.urls, page = *app->webPage](CancelToken) -> QCoro::Task<void> {
        (void)co_await urls->open(page);
    });
}

} // namespace quillmoss
