/*
 * Presents one app's row: its names, tags, status and texts, and the actions on it. It keeps its
 * own record and status from construction, and reads what moves faster, such as jobs, failures,
 * selection and reveals, from the model, the selection link and the data progress at each call.
 * Signals from these sources are all passed on as the one changed(), after which a view reads the
 * values again. Static overloads of the label and status methods hold the rules on plain values,
 * and the members feed them the current state.
 */
#include "ui/pages/InventoryRowPresenter.h"

#include "backups/DataProgress.h"
#include "records/AppLanguage.h"
#include "records/VersionDisplay.h"
#include "ui/foundation/AppFactTags.h"
#include "ui/foundation/WidestLabelWidth.h"
#include "ui/pages/SelectionPort.h"

#include <QDate>
#include <QMetaEnum>

#include <variant>

namespace quillmoss {

InventoryRowPresenter::InventoryRowPresenter(const Services &services, AppRecord record, Status status, QObject *parent)
    : QObject(parent)
    , m_model(services.model)
    , m_selection(services.selection)
    , m_data(services.data)
    , m_canRollBack(services.canRollBack)
    , m_record(std::move(record))
    , m_status(status)
{
    // The list deduces a single type for its elements, so a signal added here must have the same
    // signature as the others.
    for (const auto input :
         {&QuillmossModel::jobsChanged, &QuillmossModel::revealedIDsChanged, &QuillmossModel::manualOnlyIDsChanged,
          &QuillmossModel::autonomyChanged, &QuillmossModel::updatedIDsChanged, &QuillmossModel::cancelledByUserChanged,
          &QuillmossModel::failedChanged, &QuillmossModel::rollbackJobChanged})
        connect(&m_model, input, this, &InventoryRowPresenter::changed);
    connect(m_selection.port(), &SelectionPort::changed, this, &InventoryRowPresenter::changed);
    connect(&m_data, &DataProgress::entriesChanged, this, &InventoryRowPresenter::changed);
    // tags() reads m_record, so the tag rows are filled after the members are initialized.
    m_tagModel.setRows(tags());
}

QString InventoryRowPresenter::statusName() const
{
    // The key is the enumerator's own spelling, so Status::behind gives "behind"; renaming an
    // enumerator changes what a caller receives.
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(m_status)));
}

QString InventoryRowPresenter::displayName() const
{
    return m_model.displayName(m_record.app);
}

QList<FactTagRow> InventoryRowPresenter::tags() const
{
    QList<FactTagRow> tags;
    for (const AppFactTag &tag : appFactTags(m_record, showsMajor(), QDate::currentDate().year()))
        tags.append(FactTagRow::of(tag));
    return tags;
}

bool InventoryRowPresenter::isSelected() const
{
    return m_selection.ids().contains(m_record.id());
}

bool InventoryRowPresenter::selectionActive() const
{
    return !m_selection.ids().isEmpty();
}

bool InventoryRowPresenter::revealed() const
{
    return m_model.revealedIDs().contains(m_record.id());
}

bool InventoryRowPresenter::canRollBack() const
{
    // The function may be empty, and calling it then would throw; such a row simply cannot be
    // rolled back.
    return m_canRollBack && m_canRollBack(m_record.app);
}

QString InventoryRowPresenter::accessibleLabel() const
{
    return accessibleLabel(displayName(), canRollBack());
}

QString InventoryRowPresenter::accessibleLabel(const QString &displayName, bool canRollBack)
{
    QString label = localizedInAppLanguage("View details for ") + displayName;
    if (canRollBack)
        label += localizedInAppLanguage(". Rollback available.");
    return label;
}

// A failed row with no message does not count, so secondLine() falls back to the source label and
// does not go blank.
bool InventoryRowPresenter::secondLineIsFailure() const
{
    return m_model.rowStatus(m_record.id()) == QuillmossModel::RowStatus::failed && !failureMessage().isEmpty();
}

QString InventoryRowPresenter::secondLine() const
{
    return secondLineIsFailure() ? failureMessage() : m_record.sourceLabel();
}

// Returns a copy, so the result stays usable after the model's job list changes.
std::optional<UpdateJob> InventoryRowPresenter::currentJob() const
{
    for (const UpdateJob &job : m_model.jobs())
        if (job.id == m_record.id())
            return job;
    return std::nullopt;
}

QString InventoryRowPresenter::statusKey() const
{
    return statusKey(currentJob().has_value(), m_data.entry(m_record.id()).has_value(),
                     m_model.rowStatus(m_record.id()), m_status);
}

// The first match wins, from the most current state to the most lasting. An app that failed and
// now has a new job reads "job", not "failed"; with no job, data entry, failure or finished
// update, the key is the name of the status.
QString InventoryRowPresenter::statusKey(bool hasJob, bool hasData, QuillmossModel::RowStatus rowStatus, Status status)
{
    if (hasJob)
        return QStringLiteral("job");
    if (hasData)
        return QStringLiteral("data");
    if (rowStatus == QuillmossModel::RowStatus::failed)
        return QStringLiteral("failed");
    if (rowStatus == QuillmossModel::RowStatus::updated)
        return QStringLiteral("updated");
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(status)));
}

// The services are asked only when the app has a job.
bool InventoryRowPresenter::canCancel() const
{
    return currentJob().has_value() && m_model.services().canCancel(m_record.id());
}

QString InventoryRowPresenter::failureMessage() const
{
    return m_model.lastFailureMessage(m_record.id()).value_or(QString());
}

QString InventoryRowPresenter::offeredText() const
{
    return QStringLiteral("→ ") + m_record.updateVersionText();
}

QString InventoryRowPresenter::statusText() const
{
    return statusText(m_record, m_status);
}

// For an up-to-date app the order of the tests decides: an update on record reads as skipped, then
// comes a failed check, then a blocked update. Without any of these the text is empty, as it is
// for `behind` and `notTracked`.
QString InventoryRowPresenter::statusText(const AppRecord &record, Status status)
{
    switch (status) {
    case Status::upToDate:
        if (record.update && !record.app.isSetappManaged())
            return localizedInAppLanguage("Skipped ") + record.updateVersionText();
        if (record.checkFailed.value_or(false))
            return localizedInAppLanguage("Couldn’t check");
        if (!record.blocked)
            return {};
        // get_if() gives null when the reason is of another kind, and each of those ends in the
        // Apple silicon text below.
        if (const auto *macOS = std::get_if<BlockedUpdate::MacOS>(&record.blocked->reason))
            return localizedInAppLanguage("Needs macOS ") + dropTrailingZeros(macOS->minimum);
        return localizedInAppLanguage("Needs Apple silicon");
    case Status::updatesItself:
        return localizedInAppLanguage("Updates itself");
    case Status::ignored:
        return localizedInAppLanguage("Ignored");
    case Status::behind:
    case Status::notTracked:
        break;
    }
    return {};
}

// Names what a click will do, not the present state: an app in manualOnlyIDs() gets "Update
// automatically". An empty title means there is no choice to offer, and toggleAutomatic() relies
// on that.
QString InventoryRowPresenter::automaticTitle() const
{
    if (m_model.autonomy() == AutonomyLevel::nothing || !m_record.hasManagedSource())
        return {};
    return m_model.manualOnlyIDs().contains(m_record.id()) ? localizedInAppLanguage("Update automatically")
                                                           : localizedInAppLanguage("Don’t update automatically");
}

void InventoryRowPresenter::toggleSelection()
{
    QSet<QString> ids = m_selection.ids();
    // remove() returns false if the app was not selected, and then it is added. The row itself
    // changes only when the port reports the new selection.
    if (!ids.remove(m_record.id()))
        ids.insert(m_record.id());
    m_selection.request(ids);
}

void InventoryRowPresenter::cancel()
{
    // Checked again at the click, as the job may have ended since the row was last drawn.
    if (canCancel())
        m_model.services().cancelUpdate(m_record.id());
}

void InventoryRowPresenter::askForSupport()
{
    m_model.setReportingRecord(m_record);
}

void InventoryRowPresenter::toggleAutomatic()
{
    if (automaticTitle().isEmpty())
        return;
    // The first argument tells whether the app is in manualOnlyIDs() at this moment.
    m_model.toggleManualOnly(m_model.manualOnlyIDs().contains(m_record.id()), m_record.id());
}

double InventoryRowPresenter::statusColumnWidth(LabelWidthCache &cache, const AppTranslator &translator,
                                                const QFont &font)
{
    // The second part of an entry is a sample of what gets appended, so "Skipped " is measured
    // with "10.14.2" and "Needs macOS " with "27". The texts statusText() returns are repeated
    // here, so a new or reworded one must be entered in both places or the column is measured
    // without it.
    static const QList<ColumnLabel> labels{
        {QStringLiteral("Update available"), {}},
        {QStringLiteral("Ask for support ›"), {}},
        {QStringLiteral("Couldn’t check"), {}},
        {QStringLiteral("Updates itself"), {}},
        {QStringLiteral("Ignored"), {}},
        {QStringLiteral("App Store"), {}},
        {QStringLiteral("Can’t update yet"), {}},
        {QStringLiteral("Needs Apple silicon"), {}},
        {QStringLiteral("Needs macOS "), QStringLiteral("27")},
        {QStringLiteral("Skipped "), QStringLiteral("10.14.2")},
        {QStringLiteral("updated"), {}},
        {QStringLiteral("update failed"), {}},
    };
    return widestLabelWidth(cache, translator, labels, font, false, 0.2, 0, 140, 260);
}

} // namespace quillmoss
