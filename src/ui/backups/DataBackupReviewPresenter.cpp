/*
 * Measures the data of the apps Quillmoss manages and turns the result into the rows, totals and
 * notes of a review sheet. start() binds the services, measure() takes the list of apps and starts
 * a task, and measureAll() walks the apps one by one off the main thread before asking for the
 * free space. The measured list is published in one step at the end; until then estimate() is
 * empty, and so are the rows, totals and notes built on it. Sizes are taken once, but which apps
 * are on is read from the model at each estimate, so a toggle needs no new measuring.
 */
#include "ui/backups/DataBackupReviewPresenter.h"

#include "backups/AppDataBackups.h"
#include "backups/RollbackStore.h"
#include "core/Async.h"
#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/ByteCountText.h"

#include <algorithm>

namespace quillmoss {

namespace {

bool tooLarge(const DataBackup::Estimate::App &app)
{
    // An app exactly at the limit still fits; only one above it is too large.
    return app.bytes > DataBackup::perAppLimit;
}

} // namespace

// The callbacks keep the store and the data side by reference, so both have to outlive the
// services made here.
DataBackupReviewPresenter::Services DataBackupReviewPresenter::over(QuillmossModel &model, const RollbackStore &store,
                                                                    const AppDataBackups &data)
{
    return {.model = model,
            .storeRoot = [&store] { return store.availableBackupsRoot().value_or(store.backupsRoot()); },
            .measure =
                [&data](const QString &root, const QString &path, const QString &id) {
                    return DataBackup::measureItems(data.dataLocationsToBackUp(path, id, root));
                },
            .space = [&data] { return data.backupSpace(); }};
}

DataBackupReviewPresenter::DataBackupReviewPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

DataBackupReviewPresenter::DataBackupReviewPresenter(Services services, bool choosing, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
    , m_choosing(choosing)
{
    // The services are already set, so this goes straight to connecting the model's signals.
    start();
}

void DataBackupReviewPresenter::setChoosing(bool choosing)
{
    // The mode is settled once the services are bound; a later call is ignored.
    if (!m_services)
        m_choosing = choosing;
}

// Without given services, the model and the rollback side must both be set before this runs. If
// either is missing, m_services stays empty, and methods such as locale(), measure() and
// isExcluded() dereference it unchecked, so they may be called only after this has succeeded.
void DataBackupReviewPresenter::start()
{
    if (!m_services) {
        // A sheet without the rollback side reviews nothing; its view is left without it.
        if (!m_model || !m_rollback)
            return;
        const RollbackCenter::Store &backups = m_rollback->store();
        m_services.emplace(over(*m_model, backups.store, backups.data));
    }
    QuillmossModel &model = m_services->model;
    for (auto signal : {&QuillmossModel::dataBackupAllChanged, &QuillmossModel::dataBackupIDsChanged,
                        &QuillmossModel::dataBackupExcludedIDsChanged, &QuillmossModel::recordsChanged})
        connect(&model, signal, this, &DataBackupReviewPresenter::changed);
    // The row model is refilled at each change, whether it came from the model or from the
    // measuring. While measuring goes on, rows() is still empty, so the list fills only at the
    // end.
    connect(this, &DataBackupReviewPresenter::changed, this, [this] { m_rowModel.setRows(rows()); });
}

DataBackupReviewPresenter::~DataBackupReviewPresenter()
{
    // Makes measureAll stop at its next check; its guarded pointer to this sheet turns null as
    // well.
    m_task.cancel();
}

QLocale DataBackupReviewPresenter::locale() const
{
    return m_services->model.appLocale();
}

void DataBackupReviewPresenter::measure()
{
    if (m_started)
        return;
    m_started = true;
    // The list of apps is taken once: a scan while measuring changes nothing of this review.
    QList<Candidate> candidates;
    const QuillmossModel &model = m_services->model;
    for (const AppRecord &record : model.records()) {
        if (record.hasManagedSource())
            candidates.append(
                {record.app.bundleIdentifier, model.displayName(record.app), record.app.path.toLocalFile()});
    }
    // Both counters are set before the signal, so the first progress line reads 0 of the full
    // number.
    m_toMeasure = int(candidates.size());
    m_measured = 0;
    const QString root = m_services->storeRoot ? m_services->storeRoot() : QString();
    Q_EMIT changed();
    // The task gets a guarded pointer and its own copies of the list and the root, since it may
    // still be waiting on a worker when the sheet is destroyed.
    m_task = TaskHandle::start([self = QPointer(this), candidates, root](CancelToken cancel) {
        return measureAll(self, cancel, candidates, root);
    });
}

QCoro::Task<void> DataBackupReviewPresenter::measureAll(QPointer<DataBackupReviewPresenter> self, CancelToken cancel,
                                                        QList<Candidate> candidates, QString root)
{
    for (const Candidate &candidate : candidates) {
        if (cancel.stop_requested() || !self)
            co_return;
        // The worker gets copies and doesn't touch the sheet, which belongs to the main thread.
        // Without a measure callback each app counts as having no data.
        auto measure = [walk = self->m_services->measure, root, candidate]() {
            return walk ? walk(root, candidate.path, candidate.id) : DataBackup::Measure{};
        };
        const DataBackup::Measure measured = co_await runOffMain(std::move(measure));
        // Tested again after the wait: the sheet may have closed during the walk, and self must
        // not be used before this is known.
        if (cancel.stop_requested() || !self)
            co_return;
        // Gathered apart from m_measuredApps, since a half-filled list there would show partial
        // totals as final. The excluded flag is only a filler, which estimate() overwrites.
        self->m_collected.append({.id = candidate.id,
                                  .name = candidate.name,
                                  .bytes = measured.bytes,
                                  .files = measured.files,
                                  .excluded = false});
        ++self->m_measured;
        Q_EMIT self->changed();
    }
    std::optional<DataBackup::Space> space;
    // Held here: the sheet may close, and take its services with it, while the volume answers.
    const auto spaceOf = self->m_services->space;
    if (spaceOf)
        space = co_await spaceOf();
    if (cancel.stop_requested() || !self)
        co_return;
    self->m_space = space;
    // The space is stored just before, so the single signal below brings the rows, the totals and
    // the space note together.
    self->m_measuredApps = std::move(self->m_collected);
    Q_EMIT self->changed();
}

QString DataBackupReviewPresenter::progressText() const
{
    return localizedInAppLanguage("Checking app data: %1 of %2").arg(m_measured).arg(m_toMeasure);
}

bool DataBackupReviewPresenter::isExcluded(const QString &id) const
{
    const QuillmossModel &model = m_services->model;
    // Outside choosing, the excluded list counts even while backing up everything is off, because
    // turnOn() would put that list in force. When choosing with it off, only chosen apps are on:
    // with A chosen, A gives false and B gives true.
    if (!m_choosing || model.dataBackupAll())
        return model.dataBackupExcludedIDs().contains(id);
    return !model.dataBackupIDs().contains(id);
}

std::optional<DataBackup::Estimate> DataBackupReviewPresenter::estimate() const
{
    if (!m_measuredApps)
        return std::nullopt;
    // A copy, so the measured list stays as it was taken while the flags follow the model. They
    // have to be set before appsWithData, whose result carries them on to the rows and totals.
    QList<DataBackup::Estimate::App> apps = *m_measuredApps;
    for (DataBackup::Estimate::App &app : apps)
        app.excluded = isExcluded(app.id);
    return DataBackup::appsWithData(apps);
}

std::optional<DataBackupReviewPresenter::Tag> DataBackupReviewPresenter::tag(const DataBackup::Estimate::App &app,
                                                                             bool choosing, const QLocale &locale)
{
    // Off goes before the size: outside choosing, an app that is both turned off and too large is
    // tagged Off. While choosing, the same app is tagged Too large, and its being off shows in the
    // checked field alone.
    if (app.excluded && !choosing)
        return Tag{localizedInAppLanguage("Off"),
                   localizedInAppLanguage("Turned off in this app’s details, so it won’t be copied.")};
    if (tooLarge(app))
        return Tag{localizedInAppLanguage("Too large"),
                   localizedInAppLanguage("Over the %1 limit, so it won’t be copied.")
                       .arg(fileByteCount(DataBackup::perAppLimit, locale))};
    return std::nullopt;
}

QList<DataReviewLine> DataBackupReviewPresenter::rows() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    if (!measured)
        return {};
    const QLocale here = locale();
    const QuillmossModel::Records &records = m_services->model.records();
    QList<DataReviewLine> rows;
    for (const DataBackup::Estimate::App &app : measured->apps) {
        // Muted apps won't be copied, so their size stands bare, while the others read as an upper
        // bound. An unchosen app is muted too, even though it carries no tag while choosing.
        const bool muted = tooLarge(app) || app.excluded;
        const QString size = fileByteCount(app.bytes, here);
        const std::optional<Tag> label = tag(app, m_choosing, here);
        // The measured list holds no path, so the icon comes from the records as they are now. An
        // app that a scan has since removed keeps its row but gets an empty icon path.
        const auto record = std::find_if(records.cbegin(), records.cend(), [&app](const AppRecord &candidate) {
            return candidate.app.bundleIdentifier == app.id;
        });
        rows.append({
            .id = app.id,
            .name = app.name,
            .size = muted ? size : localizedInAppLanguage("up to %1").arg(size),
            .muted = muted,
            .tag = label ? label->text : QString(),
            .tagHelp = label ? label->help : QString(),
            .checked = !app.excluded,
            .iconPath = record != records.cend() ? record->app.path.toLocalFile() : QString(),
        });
    }
    return rows;
}

QString DataBackupReviewPresenter::noneText() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    // An unfinished measuring must not read as finding nothing, so the text stays empty until
    // there is a result.
    if (!measured || !measured->apps.isEmpty())
        return {};
    return localizedInAppLanguage("None of the apps Quillmoss updates keep data where it looks.");
}

QString DataBackupReviewPresenter::withoutDataText() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    if (!measured || measured->withoutData < 1)
        return {};
    return localizedInAppLanguage("%n apps keep no data where Quillmoss looks.", int(measured->withoutData));
}

QString DataBackupReviewPresenter::totalText(const DataBackup::Estimate &estimate, bool choosing, const QLocale &locale)
{
    // The shown total stops at totalCap, since older backups are removed past it: a selection
    // above the cap shows the cap itself. A zero selection gets its own sentence only while
    // choosing.
    const qint64 selected = DataBackup::defaultSelection(estimate.apps);
    if (choosing && selected == 0)
        return localizedInAppLanguage("No apps chosen yet.");
    return localizedInAppLanguage("Up to %1 in total").arg(fileByteCount(std::min(selected, totalCap), locale));
}

QString DataBackupReviewPresenter::totalText() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    return measured ? totalText(*measured, m_choosing, locale()) : QString();
}

QString DataBackupReviewPresenter::retentionText() const
{
    return localizedInAppLanguage("Older data backups are removed once they pass %1.")
        .arg(fileByteCount(totalCap, locale()));
}

std::optional<DataBackupReviewPresenter::Note>
DataBackupReviewPresenter::spaceNote(const DataBackup::Estimate &estimate,
                                     const std::optional<DataBackup::Space> &space, const QLocale &locale)
{
    if (!space)
        return std::nullopt;
    // Warned only when not even the smallest chosen app fits: a large app that cannot be copied
    // must not hide that the others can.
    if (const std::optional<DataBackup::Estimate::App> smallest = DataBackup::smallestSelected(estimate.apps)) {
        // On a volume that clones, the need grows with the number of files and not with their
        // size: an app of 10 files needs 10 times bytesPerClonedFile, however large they are.
        // Otherwise the full size must fit.
        const qint64 need = space->clones ? smallest->files * AppDataBackups::bytesPerClonedFile : smallest->bytes;
        if (space->spare < need)
            return Note{localizedInAppLanguage("macOS has almost no spare space right now. Data won’t be backed up "
                                               "until there’s more room."),
                        true};
    }
    const QString free = fileByteCount(space->free, locale);
    // Compared at full size even where files are cloned, as the wording below speaks of backups
    // grown to that size. With 8 GB chosen and a cap above that, 8 GB to spare gives the plain
    // note and 5 GB gives the alerting one.
    const qint64 total = std::min(DataBackup::defaultSelection(estimate.apps), totalCap);
    if (space->spare >= total)
        return Note{localizedInAppLanguage("This Mac has %1 free.").arg(free), false};
    return Note{localizedInAppLanguage("This Mac has %1 free. If these backups grew to their full size, they could use "
                                       "more than the %2 macOS can spare.")
                    .arg(free, fileByteCount(space->spare, locale)),
                true};
}

QString DataBackupReviewPresenter::spaceNote() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    if (!measured)
        return {};
    const std::optional<Note> note = spaceNote(*measured, m_space, locale());
    return note ? note->text : QString();
}

bool DataBackupReviewPresenter::spaceNoteAlerts() const
{
    const std::optional<DataBackup::Estimate> measured = estimate();
    if (!measured)
        return false;
    // Worked out from the same inputs as spaceNote(), so the text and its alert state agree.
    const std::optional<Note> note = spaceNote(*measured, m_space, locale());
    return note && note->alerts;
}

bool DataBackupReviewPresenter::showsDoneOnly() const
{
    return m_choosing || m_services->model.dataBackupAll();
}

void DataBackupReviewPresenter::toggle(const QString &id)
{
    // Only the choosing sheet changes single apps, and not before the measuring is done.
    if (!m_choosing || !m_measuredApps)
        return;
    QuillmossModel &model = m_services->model;
    // The state the app is about to get: an excluded app is to be turned on. With everything
    // backed up that takes its id out of the excluded list; otherwise it puts the id into the
    // chosen list.
    const bool on = isExcluded(id);
    // Only the list of the mode in force changes, as the app's own data-backup switch does.
    if (model.dataBackupAll()) {
        IdSet excluded = model.dataBackupExcludedIDs();
        if (on)
            excluded.remove(id);
        else
            excluded.insert(id);
        // No signal is sent from here; the rows follow through the model's signals connected in
        // start().
        model.setDataBackupExcludedIDs(excluded);
    } else {
        IdSet chosen = model.dataBackupIDs();
        if (on)
            chosen.insert(id);
        else
            chosen.remove(id);
        model.setDataBackupIDs(chosen);
    }
}

void DataBackupReviewPresenter::turnOn()
{
    if (!canTurnOn() || m_choosing)
        return;
    // Only the switch for all apps changes. The excluded list stays as it is, so apps tagged Off
    // in the review remain left out.
    m_services->model.setDataBackupAll(true);
    close();
}

void DataBackupReviewPresenter::close()
{
    // Stops a measuring still under way. m_started stays set, so calling measure() again on this
    // sheet does nothing.
    m_task.cancel();
    Q_EMIT closed();
}

} // namespace quillmoss
