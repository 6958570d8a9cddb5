/*
 * Derives what the update settings show from the model, the window's state and the installed
 * memory, and passes the user's choices back to the model. Texts and rows are computed anew at
 * each read; only the two row models keep a copy, refilled whenever listsChanged() is emitted. The
 * choices are not stored here: they go to the model, and the view follows through the model's own
 * signals.
 */
#include "ui/settings/UpdateSettingsPresenter.h"

#include "model/QuillmossModel.h"
#include "ui/settings/SettingsState.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// The text arrives through a variable, which the translation tools cannot read, so callers wrap
// their literals in QT_TRANSLATE_NOOP to have them collected.
QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

QList<ManualAppEntry> rowsOf(const QuillmossModel &model, const QuillmossModel::Records &records)
{
    QList<ManualAppEntry> rows;
    for (const AppRecord &record : records)
        rows.append({record.id(), model.displayName(record.app), record.app.name, record.app.path.toLocalFile()});
    return rows;
}

} // namespace

UpdateSettingsPresenter::UpdateSettingsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_model(services.model)
    , m_state(services.state)
    , m_memory(services.physicalMemory)
    , m_pause(services.pause)
{
    connect(&m_model, &QuillmossModel::scanIntervalChanged, this, &UpdateSettingsPresenter::scanIntervalChanged);
    connect(&m_model, &QuillmossModel::lastScanChanged, this, &UpdateSettingsPresenter::lastCheckedTextChanged);
    // Four model signals feed one, as each may change which apps are listed or in which of the two
    // lists they stand.
    for (const auto signal : {&QuillmossModel::recordsChanged, &QuillmossModel::manualOnlyIDsChanged,
                              &QuillmossModel::ignoredIDsChanged, &QuillmossModel::autonomyChanged})
        connect(&m_model, signal, this, &UpdateSettingsPresenter::listsChanged);
    // The lists follow every change the block tells.
    connect(this, &UpdateSettingsPresenter::listsChanged, this, [this] {
        // Direct slots run in the order they were connected, and this one is connected during
        // construction, so a later listener of listsChanged() runs after both models were
        // refilled.
        m_manualRowModel.setRows(manualRows());
        m_candidateModel.setRows(candidates());
    });
    // The first fill is done by hand, since no signal has come yet.
    m_manualRowModel.setRows(manualRows());
    m_candidateModel.setRows(candidates());
    // Without a state the choice stays automatic, so there is no change to pass on.
    if (m_state)
        connect(m_state, &SettingsState::concurrentUpdatesChanged, this, &UpdateSettingsPresenter::memoryNoteChanged);
}

QString UpdateSettingsPresenter::lastCheckedTime(const std::optional<QDateTime> &date, const QLocale &locale)
{
    if (!date)
        return QStringLiteral("—");
    // The hour and the minute in the locale's own clock; no day, however old the check.
    return locale.toString(date->toLocalTime().time(), QLocale::ShortFormat);
}

UpdateSettingsPresenter::MemoryNote UpdateSettingsPresenter::memoryNote(ConcurrentUpdates choice,
                                                                        std::uint64_t physicalMemory)
{
    constexpr std::uint64_t eightGiB = 8ull << 30;
    constexpr std::uint64_t thirtyTwoGiB = 32ull << 30;
    const int width = ConcurrentUpdatesSetting::workerCount(choice, physicalMemory);
    // Up to and including 8 GiB, two workers are enough to warn. Between 8 and 32 GiB, both ends
    // left out, only three do: at 16 GiB a width of 2 is fine and 3 warns. From 32 GiB on there is
    // no warning.
    const bool warns = (physicalMemory <= eightGiB && width >= 2)
                       || (physicalMemory > eightGiB && physicalMemory < thirtyTwoGiB && width == 3);
    // The shift drops any fraction: 17179869184 bytes give 16, and one byte less gives 15.
    const auto gigabytes = static_cast<qint64>(physicalMemory >> 30);
    if (warns)
        return {localized(QT_TRANSLATE_NOOP(
                              "Quillmoss",
                              "This Mac has %1 GB of memory, so this many at once may slow it down while updating."))
                    .arg(gigabytes),
                true};
    return {localized(QT_TRANSLATE_NOOP("Quillmoss", "This Mac has %1 GB of memory.")).arg(gigabytes), false};
}

QuillmossModel *UpdateSettingsPresenter::modelObject() const
{
    return &m_model;
}

QString UpdateSettingsPresenter::scanInterval() const
{
    return rawValue(m_model.scanInterval());
}

void UpdateSettingsPresenter::chooseScanInterval(const QString &raw)
{
    // A raw text that names no interval is ignored and the model keeps its setting.
    if (const std::optional<ScanInterval> value = fromRawValue<ScanInterval>(raw))
        m_model.setScanInterval(*value);
}

QString UpdateSettingsPresenter::lastCheckedText() const
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Last checked %1"))
        .arg(lastCheckedTime(m_model.lastScan(), m_model.appLocale()));
}

QList<ManualAppEntry> UpdateSettingsPresenter::manualRows() const
{
    return rowsOf(m_model, m_model.manualOnlyRecords());
}

QList<ManualAppEntry> UpdateSettingsPresenter::candidates() const
{
    return rowsOf(m_model, m_model.automaticRecords());
}

bool UpdateSettingsPresenter::showsAddApp() const
{
    return !m_model.automaticRecords().isEmpty();
}

void UpdateSettingsPresenter::removeManual(const QString &id)
{
    // The flag is the opposite of the wanted state: true goes with leaving the manual list, false
    // with joining it in pickManual().
    m_model.toggleManualOnly(true, id);
}

void UpdateSettingsPresenter::pickManual(const QString &id)
{
    m_model.toggleManualOnly(false, id);
}

UpdateSettingsPresenter::MemoryNote UpdateSettingsPresenter::currentNote() const
{
    // m_state is a QPointer and turns null if the state is destroyed, so it is tested at each read
    // and not just once in the constructor.
    const ConcurrentUpdates choice = m_state ? m_state->selectedConcurrentUpdates() : ConcurrentUpdates::automatic;
    return memoryNote(choice, m_memory);
}

} // namespace quillmoss
