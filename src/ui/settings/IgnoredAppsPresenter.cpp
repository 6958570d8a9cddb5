/*
 * Lists skipped and ignored apps and runs the import of MacUpdater's choices. Changes in the model
 * reach the views through `rowsChanged`, which also refills both row models. The import goes from
 * `runImport`, with settings from the loader or a chosen file, to `offer`, which puts either a
 * plan or the nothing-new flag into the window's state. Only `bringOver` applies the plan, and the
 * alerts are read back from that state, so without it no import is offered.
 */
#include "ui/settings/IgnoredAppsPresenter.h"

#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/FileChooser.h"
#include "platform/PropertyList.h"
#include "platform/RegularFile.h"
#include "records/AppLanguage.h"
#include "ui/settings/SettingsState.h"

namespace quillmoss {

namespace {

// Only marked for translation here; it is looked up when shown, so it comes out in the app
// language of that moment.
const char *const notSettingsFile = QT_TRANSLATE_NOOP("Quillmoss", "That file isn’t a MacUpdater settings file.");

} // namespace

IgnoredAppsPresenter::IgnoredAppsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_state(m_services.state)
{
    QuillmossModel &model = m_services.model;
    // Any of the three can change who is listed or how a row reads, so they all lead to the one
    // signal.
    for (const auto signal :
         {&QuillmossModel::recordsChanged, &QuillmossModel::ignoredIDsChanged, &QuillmossModel::skippedVersionsChanged})
        connect(&model, signal, this, &IgnoredAppsPresenter::rowsChanged);
    // The lists follow every change the block tells.
    connect(this, &IgnoredAppsPresenter::rowsChanged, this, [this] {
        m_skippedRowModel.setRows(skippedRows());
        m_ignoredRowModel.setRows(ignoredRows());
    });
    // No signal has fired yet, so the first fill is done by hand.
    m_skippedRowModel.setRows(skippedRows());
    m_ignoredRowModel.setRows(ignoredRows());
    if (m_state) {
        for (const auto signal : {&SettingsState::macUpdaterPlanChanged, &SettingsState::macUpdaterNothingNewChanged})
            connect(m_state, signal, this, &IgnoredAppsPresenter::alertsChanged);
    }
}

QList<IgnoredAppRow> IgnoredAppsPresenter::skippedRows() const
{
    const QuillmossModel &model = m_services.model;
    QList<IgnoredAppRow> rows;
    for (const AppRecord &record : model.skippedRecords())
        rows.append(
            {record.id(), model.displayName(record.app),
             localizedInAppLanguage(QT_TRANSLATE_NOOP("Quillmoss", "skipped %1")).arg(record.updateVersionText())});
    return rows;
}

// Goes through the records, so an ignored id without a record has no row here, though it still
// keeps the hint hidden.
QList<IgnoredAppRow> IgnoredAppsPresenter::ignoredRows() const
{
    const QuillmossModel &model = m_services.model;
    QList<IgnoredAppRow> rows;
    for (const AppRecord &record : model.records()) {
        if (model.ignoredIDs().contains(record.id()))
            rows.append({record.id(), model.displayName(record.app), {}});
    }
    return rows;
}

bool IgnoredAppsPresenter::showsHint() const
{
    return m_services.model.ignoredIDs().isEmpty() && m_services.model.skippedRecords().isEmpty();
}

bool IgnoredAppsPresenter::confirming() const
{
    return m_state && m_state->macUpdaterPlan().has_value();
}

QString IgnoredAppsPresenter::confirmationTitle() const
{
    if (!confirming())
        return {};
    // The check above has made sure that both the state and its plan are there.
    const MacUpdaterImport::Plan &plan = *m_state->macUpdaterPlan();
    // An app both ignored and skipped counts twice, as the two lists are brought over apart.
    const qint64 count = plan.ignore.size() + plan.skip.size();
    return localizedInAppLanguage(QT_TRANSLATE_NOOP("Quillmoss", "Bring over %1 choices from MacUpdater?")).arg(count);
}

bool IgnoredAppsPresenter::nothingNew() const
{
    return m_state && m_state->macUpdaterNothingNew();
}

void IgnoredAppsPresenter::stopSkipping(const QString &id)
{
    m_services.model.unskipVersion(id);
}

void IgnoredAppsPresenter::stopIgnoring(const QString &id)
{
    m_services.model.unignore(id);
}

void IgnoredAppsPresenter::importFromMacUpdater()
{
    // The task holds a guarded pointer, so it does nothing if the presenter is already gone when
    // it runs.
    TaskHandle::start([self = QPointer(this)](CancelToken) -> QCoro::Task<void> {
        if (self)
            co_await self->runImport();
    });
}

QCoro::Task<void> IgnoredAppsPresenter::runImport()
{
    // The presenter can be destroyed while the file panel is open. The guard lives in the
    // coroutine's own frame and must be checked after each wait, before any member is touched.
    QPointer<IgnoredAppsPresenter> self(this);
    std::optional<MacUpdaterImport::Settings> settings;
    if (m_services.load)
        settings = m_services.load();
    // The user is asked for a file only when the loader is absent or finds nothing.
    if (!settings) {
        settings = co_await chooseSettingsFile();
        // Cancelling ends the import silently; for a file that was refused, the error has been set
        // by then.
        if (!self || !settings)
            co_return;
    }
    offer(*settings);
}

QCoro::Task<std::optional<MacUpdaterImport::Settings>> IgnoredAppsPresenter::chooseSettingsFile()
{
    if (!m_services.chooser)
        co_return std::nullopt;
    QPointer<IgnoredAppsPresenter> self(this);
    FileChooser::OpenRequest request{
        localizedInAppLanguage(QT_TRANSLATE_NOOP(
            "Quillmoss", "MacUpdater’s settings aren’t on this Mac. Choose a MacUpdater settings file.")),
        {QStringLiteral("plist"), QStringLiteral("xml")}};
    const std::optional<QString> path = co_await m_services.chooser->openFile(std::move(request));
    if (!self || !path)
        co_return std::nullopt;
    // One byte past the readers' limit, so a file over it is refused rather than cut short.
    const std::optional<QByteArray> bytes = readRegularFilePrefix(*path, PropertyList::maxInputBytes + 1);
    std::optional<MacUpdaterImport::Settings> settings = bytes ? MacUpdaterImport::readSettings(*bytes) : std::nullopt;
    // A file that can't be read, one that isn't in the expected form and one without any
    // importable key all end in the same error.
    if (!settings || !MacUpdaterImport::hasImportableKeys(*settings)) {
        m_services.model.setLastError(localizedInAppLanguage(notSettingsFile));
        co_return std::nullopt;
    }
    co_return settings;
}

void IgnoredAppsPresenter::offer(const MacUpdaterImport::Settings &settings)
{
    if (!m_state)
        return;
    // Works out what the settings would change before asking, so an import that adds nothing gets
    // the nothing-new alert instead of a question about 0 choices.
    MacUpdaterImport::Plan changes = m_services.model.macUpdaterChanges(settings);
    if (changes.ignore.isEmpty() && changes.skip.isEmpty())
        m_state->setMacUpdaterNothingNew(true);
    else
        m_state->setMacUpdaterPlan(std::move(changes));
}

void IgnoredAppsPresenter::bringOver()
{
    if (!confirming())
        return;
    // A copy, so the plan stays whole while the model applies it, whatever happens to the state
    // meanwhile.
    const MacUpdaterImport::Plan plan = *m_state->macUpdaterPlan();
    m_services.model.applyMacUpdaterImport(plan);
    // Clearing the plan makes `confirming` false, which takes the alert away and turns a second
    // call into a no-op.
    m_state->setMacUpdaterPlan(std::nullopt);
}

// Drops the plan without applying it, so nothing is written.
void IgnoredAppsPresenter::dismissConfirmation()
{
    if (m_state)
        m_state->setMacUpdaterPlan(std::nullopt);
}

void IgnoredAppsPresenter::dismissNothingNew()
{
    if (m_state)
        m_state->setMacUpdaterNothingNew(false);
}

} // namespace quillmoss
