/*
 * Drives one visit to the Backups page: it narrows the source's groups by tab and search, writes
 * their rows and texts, and tells QML what changed. Taps, the model, the data jobs and the group
 * source change the state here. Most changes go through tell(), which emits the touched property
 * signals and then changed(); the handler connected in start() answers changed() by refilling the
 * row, entry and tab lists. start() must have run before the rest is used, as nearly everything
 * reads m_services or m_source. Kept icons are read off the main thread and reach the rows later
 * through another changed().
 */
#include "ui/backups/BackupsPagePresenter.h"

#include "backups/DataProgress.h"
#include "core/Async.h"
#include "core/Clock.h"
#include "core/VersionComparator.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "records/LocalizedSearch.h"
#include "records/SkeletonDateText.h"
#include "records/VersionDisplay.h"
#include "tools/ToolText.h"
#include "ui/backups/BackupSetupPresenter.h"
#include "ui/backups/BackupsTotalsPresenter.h"
#include "ui/backups/SelectionBarPresenter.h"
#include "ui/detail/DataRestorePromptPresenter.h"

#include <QBuffer>
#include <QImage>

namespace quillmoss {

namespace {

// Both sides of the square a kept icon is scaled to; an image of other proportions is stretched to
// fit.
constexpr int keptIconPixels = 128;

// Takes the function by value so that the coroutine frame owns it until the awaited task ends; the
// caller drops the returned task and waits for nothing.
QCoro::Task<void> refreshReturned(std::function<QCoro::Task<void>()> refresh)
{
    co_await refresh();
}

// Keeps only the id and kind of each entry, so two results compare equal while a job merely
// advances. dataJobsChanged() depends on that.
QHash<QString, DataProgress::Kind> runningDataJobs(const DataProgress &progress)
{
    QHash<QString, DataProgress::Kind> jobs;
    const DataProgress::Entries &entries = progress.entries();
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry)
        jobs.insert(entry.key(), entry->kind);
    return jobs;
}

} // namespace

BackupsPagePresenter::BackupsPagePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

// The services must be in place before startNow(), because start() builds its own set from the QML
// properties whenever it finds none.
BackupsPagePresenter::BackupsPagePresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    startNow();
}

void BackupsPagePresenter::start()
{
    // Empty only when QML made the page. The required properties are dereferenced here, so they
    // must be set by now; m_sizes alone may be null, and givenOrSystem() deals with that.
    if (!m_services) {
        m_services.emplace(
            Services{.model = *m_model,
                     .defaults = *m_defaults,
                     .progress = *m_progress,
                     .source = {.model = *m_model,
                                .store = m_rollback->store().store,
                                .defaults = *m_defaults,
                                .backupState = *m_backupState,
                                .sizes = PrivateSize::givenOrSystem(m_sizes)},
                     .openSettings = [shell = m_shell] { shell->openSettings(); },
                     .refreshReturnedApps = [rollback = m_rollback] { return rollback->mover().refreshReturnedApps(); },
                     .actions = actionsOf(*m_rollback),
                     .clock = m_clock});
    }
    m_source = new BackupGroupsSource(m_services->source, this);
    // The state that the first entriesChanged is compared with; jobs already running at the start
    // are therefore not taken for a change.
    m_dataJobs = runningDataJobs(m_services->progress);
    // The root is passed as a callback, so the prompt asks for it when it needs it instead of
    // holding the value from the start.
    m_restorePrompt = new DataRestorePromptPresenter({.model = m_services->model,
                                                      .clock = m_services->clock ? *m_services->clock : Clock::system(),
                                                      .backupsRoot = [this] { return storeRoot(); },
                                                      .restoreData = m_services->actions.restoreData,
                                                      .zone = m_services->zone},
                                                     this);
    // The prompt reports success as an empty string, which becomes no refusal at all. A new answer
    // replaces the refusal of an earlier one.
    connect(m_restorePrompt, &DataRestorePromptPresenter::answered, this, [this](const QString &refusal) {
        m_refusal = refusal.isEmpty() ? std::nullopt : std::optional<QString>(refusal);
        tell({&BackupsPagePresenter::refusalChanged, &BackupsPagePresenter::restoreChanged});
    });
    connect(m_source, &BackupGroupsSource::changed, this, &BackupsPagePresenter::groupsChanged);
    QuillmossModel &model = m_services->model;
    connect(&model, &QuillmossModel::backupsFocusIDChanged, this, &BackupsPagePresenter::applyFocus);
    // These inputs alter texts and busy states but not the groups, so the page is told again
    // without a rebuild of the source.
    for (const auto input : {&QuillmossModel::keepPreviousVersionChanged, &QuillmossModel::reinstallingIDsChanged,
                             &QuillmossModel::dataBusyIDsChanged})
        connect(&model, input, this, [this] {
            tell({&BackupsPagePresenter::contentChanged, &BackupsPagePresenter::detailChanged});
        });
    connect(&m_services->progress, &DataProgress::entriesChanged, this, &BackupsPagePresenter::dataJobsChanged);
    m_totals = new BackupsTotalsPresenter(*this, this);
    m_selectionBar = new SelectionBarPresenter(*this, this);
    m_setup = new BackupSetupPresenter({.model = model,
                                        .store = m_services->source.store,
                                        .defaults = m_services->defaults,
                                        .dataBackupCandidates = m_services->actions.dataBackupCandidates,
                                        .chooseBackupLocation = m_services->actions.chooseBackupLocation,
                                        .openSettings = [this] { openBackupSettings(); }},
                                       this);
    // The lists follow every change the page tells.
    connect(this, &BackupsPagePresenter::changed, this, [this] {
        m_rowModel.setRows(rows());
        showOpenDetail();
        m_tabModel.setRows(tabs());
    });
    // Nothing has been told yet, so the lists get their first rows here, in the same order as in
    // the handler above.
    m_rowModel.setRows(rows());
    showOpenDetail();
    m_tabModel.setRows(tabs());
    // The two alerts' buttons are filled here and are not among the lists the changed() handler
    // refills.
    m_restoreDataActionModel.setRows(restoreDataActions());
    m_deleteGroupActionModel.setRows(deleteGroupActions());
}

BackupsPagePresenter::~BackupsPagePresenter() = default;

// Emits changed() once, after all the given signals, so a change touching several groups of
// properties refills the lists a single time.
void BackupsPagePresenter::tell(std::initializer_list<Told> groups)
{
    for (const Told group : groups)
        Q_EMIT(this->*group)();
    Q_EMIT changed();
}

QString BackupsPagePresenter::lead() const
{
    return localizedInAppLanguage("Every version,");
}

QString BackupsPagePresenter::scribbled() const
{
    return localizedInAppLanguage("kept safe.");
}

// Returning early on the same value keeps a binding that writes the value back from remaking the
// lists.
void BackupsPagePresenter::setFilter(Filter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    tell({&BackupsPagePresenter::searchChanged});
}

// Depends on the order of the enum: 0, 1 and 2 are taken, while an index such as -1 or 3 is
// ignored and the current tab stays.
void BackupsPagePresenter::setFilterIndex(int index)
{
    if (index >= int(Filter::all) && index <= int(Filter::removed))
        setFilter(Filter(index));
}

// Compares the text as typed, so a trailing blank still counts as a change although the trimmed
// search finds the same groups.
void BackupsPagePresenter::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    tell({&BackupsPagePresenter::searchChanged});
}

void BackupsPagePresenter::setSearchFocused(bool focused)
{
    if (m_searchFocused == focused)
        return;
    m_searchFocused = focused;
    Q_EMIT searchFocusedChanged();
}

QString BackupsPagePresenter::trimmedQuery() const
{
    return trimmedBlanks(m_query).toString();
}

bool BackupsPagePresenter::passes(const BackupGroups::AppGroup &group, Filter filter) const
{
    switch (filter) {
    case Filter::all:
        return true;
    case Filter::installed:
        return group.isInstalled();
    case Filter::removed:
        return !group.isInstalled();
    }
    // Reached only by a value outside the enum, which then hides nothing.
    return true;
}

QList<BackupGroups::AppGroup> BackupsPagePresenter::visibleGroups() const
{
    const QString trimmed = trimmedQuery();
    // Built once for the whole loop, and only for a query with more than blanks; without it every
    // group of the tab stays.
    std::optional<LocalizedSearch> search;
    if (!trimmed.isEmpty())
        search.emplace(trimmed, m_services->model.appLocale(), SearchStrength::secondary);
    QList<BackupGroups::AppGroup> visible;
    for (const BackupGroups::AppGroup &group : groups()) {
        if (!passes(group, m_filter))
            continue;
        // A match in either the name or the id is enough to keep the group.
        if (search && !search->isIn(group.name()) && !search->isIn(group.id))
            continue;
        visible.append(group);
    }
    return visible;
}

// Goes over all groups, so neither the tab nor the search hides a returned app.
QList<BackupGroups::AppGroup> BackupsPagePresenter::returnedGroups() const
{
    QList<BackupGroups::AppGroup> returned;
    for (const BackupGroups::AppGroup &group : groups()) {
        if (group.returnedWithData())
            returned.append(group);
    }
    return returned;
}

QStringList BackupsPagePresenter::returnedIDs() const
{
    QStringList ids;
    for (const BackupGroups::AppGroup &group : returnedGroups())
        ids.append(group.id);
    return ids;
}

// Leaves the search out, so the numbers on the tabs stand still while the user types.
int BackupsPagePresenter::count(Filter filter) const
{
    int count = 0;
    for (const BackupGroups::AppGroup &group : groups())
        count += passes(group, filter) ? 1 : 0;
    return count;
}

// Listed in the order of Filter, so a tab's position is also the index setFilterIndex() takes.
QList<BackupFilterTab> BackupsPagePresenter::tabs() const
{
    const auto tab = [this](const char *title, Filter filter) {
        return BackupFilterTab{
            .title = localizedInAppLanguage(title), .count = count(filter), .on = m_filter == filter};
    };
    return {tab("All", Filter::all), tab("On this Mac", Filter::installed), tab("Removed", Filter::removed)};
}

// A missing drive counts only when a location was chosen.
bool BackupsPagePresenter::showsDriveNotice() const
{
    const BackupGroupsSource::Drive &drive = m_source->drive();
    return drive.location && drive.missing;
}

QString BackupsPagePresenter::driveNotice() const
{
    return driveNoticeText(m_source->drive().name);
}

QString BackupsPagePresenter::driveNoticeText(const QString &driveName)
{
    return localizedInAppLanguage("Backups are kept on %1, which isn’t connected. Connect it to see them; until "
                                  "then nothing new is kept.")
        .arg(driveName);
}

// With no groups yet the notice stays away, even when keeping is off.
bool BackupsPagePresenter::showsBackupsOff() const
{
    return hasGroups() && !m_services->model.keepPreviousVersion();
}

// Waits for the first build, as a source not yet read has no groups either and would pass for an
// empty store.
bool BackupsPagePresenter::showsEmptyState() const
{
    // A missing drive explains the empty page by itself.
    return isBuilt() && !hasGroups() && !m_source->drive().missing;
}

// The special wording fits only when the tab alone emptied the list; as soon as there is a search
// text, the general line is used.
QString BackupsPagePresenter::noMatchText() const
{
    if (m_filter == Filter::removed && trimmedQuery().isEmpty())
        return localizedInAppLanguage("No removed apps have backups.");
    return localizedInAppLanguage("No backups match.");
}

QString BackupsPagePresenter::groupDetailLine(const BackupGroups::AppGroup &group) const
{
    return detailLine(group, m_services->progress.entry(group.id),
                      m_services->model.reinstallingIDs().contains(group.id), m_services->model.appLocale(),
                      m_services->zone);
}

// The first case that applies wins: a running data job, then a reinstall, then the installed
// version, then the removal date. An app that is installed and being backed up thus reads "backing
// up data", without version or count.
QString BackupsPagePresenter::detailLine(const BackupGroups::AppGroup &group,
                                         const std::optional<DataProgress::Entry> &progress, bool reinstalling,
                                         const QLocale &locale, const QTimeZone &zone)
{
    if (progress) {
        return progress->kind == DataProgress::Kind::restoring ? localizedInAppLanguage("restoring data")
                                                               : localizedInAppLanguage("backing up data");
    }
    if (reinstalling)
        return localizedInAppLanguage("reinstalling");
    // The data snapshot counts as one item: two kept versions and a snapshot make 3.
    const int kept = int(group.backups.size()) + (group.snapshot ? 1 : 0);
    if (group.record) {
        const InstalledApp &app = group.record->app;
        const QString version =
            VersionComparator::numericVersionPrefix(displayVersion(app.shortVersion, app.buildVersion));
        // Each arg() fills the lowest place marker left, so the version must come before the
        // count: 2.4 and 3 give "2.4 · 3 kept".
        return localizedInAppLanguage("%1 · %2 kept").arg(version).arg(kept);
    }
    if (group.info && group.info->removedAt) {
        // The skeleton names the parts, month and day without a year, and the locale settles their
        // order.
        const QString date = formatBySkeleton(group.info->removedAt->toDateTime(), u"MMMd", locale, zone);
        return localizedInAppLanguage("Removed %1 · %2 kept").arg(date).arg(kept);
    }
    return localizedInAppLanguage("Not on this Mac · %1 kept").arg(kept);
}

// The returned case is tested first, since an app that came back is installed again and would
// otherwise end up without a tag.
std::optional<BackupsPagePresenter::Tag> BackupsPagePresenter::tag(const BackupGroups::AppGroup &group)
{
    if (group.returnedWithData())
        return Tag{localizedInAppLanguage("Back"),
                   localizedInAppLanguage("Removed earlier and installed again. Its data can be restored.")};
    if (!group.isInstalled())
        return Tag{localizedInAppLanguage("Removed"),
                   localizedInAppLanguage("Not on this Mac. Its backups are kept until you delete them.")};
    return std::nullopt;
}

QList<BackupGroupLine> BackupsPagePresenter::rows() const
{
    QList<BackupGroupLine> rows;
    const QList<BackupGroups::AppGroup> visible = visibleGroups();
    // Goes by position because the first row has no rule above it and every later one does.
    for (qsizetype position = 0; position < visible.size(); ++position) {
        const BackupGroups::AppGroup &group = visible.at(position);
        const std::optional<Tag> groupTag = tag(group);
        rows.append({
            .id = group.id,
            .name = group.name(),
            .detailLine = groupDetailLine(group),
            .tag = groupTag ? groupTag->text : QString(),
            .tagHelp = groupTag ? groupTag->help : QString(),
            .installed = group.isInstalled(),
            .iconPath = group.record ? group.record->app.path.toLocalFile() : QString(),
            .keptIcon = keptIconURL(group.id),
            .open = m_openID == group.id,
            .selected = m_selected.contains(group.id),
            .selecting = m_selecting,
            .rule = position > 0,
        });
    }
    return rows;
}

// The focus is applied before the rebuild, so a requested group is already marked open when the
// new groups arrive.
void BackupsPagePresenter::pageAppeared()
{
    applyFocus();
    // Started and not awaited: the rebuild below does not wait for the scan to end.
    if (m_services->refreshReturnedApps)
        (void)refreshReturned(m_services->refreshReturnedApps);
    m_source->rebuild();
}

void BackupsPagePresenter::applyFocus()
{
    // A copy, so clearing the request at the end cannot change it. If the clearing signals back
    // into this method, the check below ends that call.
    const std::optional<QString> focus = m_services->model.backupsFocusID();
    if (!focus)
        return;
    // The tab and the query are reset so that neither can hide the requested group. The fields are
    // set directly, which leaves one tell() for the whole change.
    m_filter = Filter::all;
    m_query.clear();
    m_openID = *focus;
    tell({&BackupsPagePresenter::searchChanged, &BackupsPagePresenter::detailChanged});
    m_services->model.setBackupsFocusID(std::nullopt);
}

// In selection mode a tap only selects. Otherwise one group at most is open: with A open, a tap on
// A closes it and a tap on B moves the detail to B. The old refusal goes in both cases.
void BackupsPagePresenter::rowTapped(const QString &id)
{
    if (m_selecting) {
        toggleSelected(id);
        return;
    }
    m_openID = m_openID == id ? std::nullopt : std::optional<QString>(id);
    m_refusal.reset();
    tell({&BackupsPagePresenter::detailChanged, &BackupsPagePresenter::refusalChanged});
}

void BackupsPagePresenter::toggleSelected(const QString &id)
{
    // remove() returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_selected.remove(id))
        m_selected.insert(id);
    m_refusal.reset();
    tell({&BackupsPagePresenter::selectionChanged, &BackupsPagePresenter::refusalChanged});
}

void BackupsPagePresenter::turnOnKeeping()
{
    // Nothing is told here; the page follows through the model's keepPreviousVersionChanged,
    // connected in start().
    m_services->model.setKeepPreviousVersion(true);
}

void BackupsPagePresenter::openBackupSettings()
{
    // Both keys are written before the window is asked to open, so they are there for it to read.
    m_services->defaults.setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
    m_services->defaults.setString(QStringLiteral("settings.focusSection"), QStringLiteral("Backups"));
    if (m_services->openSettings)
        m_services->openSettings();
}

// Keeps the lightness and alpha, so pure red, of lightness 0.5, becomes a middle grey.
QColor BackupsPagePresenter::greyed(const QColor &color)
{
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF(), 0.0f, hsl.lightnessF(), hsl.alphaF());
}

// Uses QImage and no QPixmap, which is what allows readKeptIcon() to run it off the main thread.
QByteArray BackupsPagePresenter::greyedIconPng(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return {};
    // The loop below reads each scan line as QRgb, so the pixels must be 32 bits wide whatever the
    // file held.
    image = image.convertToFormat(QImage::Format_ARGB32)
                .scaled(keptIconPixels, keptIconPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // qGray weighs the channels, green the most, so pure red becomes 87 here and not the
            // middle grey of greyed(). Alpha is carried over to keep the icon's outline.
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

void BackupsPagePresenter::groupsChanged()
{
    // Starts reads for newly seen icons only; their rows show no kept icon until each read ends
    // and tells the page again.
    readKeptIcons();
    tell({&BackupsPagePresenter::contentChanged, &BackupsPagePresenter::detailChanged});
}

void BackupsPagePresenter::dataJobsChanged()
{
    QHash<QString, DataProgress::Kind> jobs = runningDataJobs(m_services->progress);
    // A job going from 10 to 20 percent leaves the map equal and the rows alone; one that starts,
    // ends or changes kind does not.
    if (jobs == m_dataJobs)
        return;
    m_dataJobs = std::move(jobs);
    Q_EMIT changed();
}

void BackupsPagePresenter::readKeptIcons()
{
    for (const BackupGroups::AppGroup &group : groups()) {
        // An id already in the map is being read, was read or failed, and is not tried again
        // during this visit.
        if (!group.keptIcon || m_keptIcons.contains(group.id))
            continue;
        // The empty entry goes in before the read starts, so a rebuild in the meantime does not
        // start a second read of the same icon.
        m_keptIcons.insert(group.id, QString());
        (void)readKeptIcon(this, group.id, *group.keptIcon);
    }
}

// The page may go while the pool reads.
QCoro::Task<void> BackupsPagePresenter::readKeptIcon(QPointer<BackupsPagePresenter> page, QString id, QString path)
{
    // Captures a copy of the path and nothing of the page, which may be gone while this runs.
    auto read = [path] { return greyedIconPng(path); };
    const QByteArray png = co_await runOffMain(std::move(read));
    // The page must be checked after the wait and before any use of it. An empty result leaves the
    // empty entry from readKeptIcons(), so the row simply has no kept icon.
    if (!page || png.isEmpty())
        co_return;
    page->m_keptIcons.insert(id, QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()));
    // No property signal belongs to the icons; rows() reads them, and changed() is what makes the
    // rows again.
    Q_EMIT page->changed();
}

} // namespace quillmoss
