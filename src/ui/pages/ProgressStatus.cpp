/*
 * Holds what a progress view was given and works out its text, colour and share through
 * ProgressTexts at each read. No derived value is stored: a setter that sees a new value assigns
 * it and emits the shared changed signal, which the store's entriesChanged is also forwarded to.
 * currentEntry chooses the data copy that applies, and the getters branch on the kind.
 */
#include "ui/pages/ProgressStatus.h"

namespace quillmoss {

namespace {

QVariant optionalNumber(const std::optional<double> &value)
{
    // An invalid QVariant reaches QML as undefined, which keeps an unknown share apart from a
    // share of 0.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

ProgressStatus::ProgressStatus(QObject *parent)
    : QObject(parent)
{}

void ProgressStatus::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    Q_EMIT changed();
}

void ProgressStatus::setJob(const RowJob &job)
{
    if (job == m_job)
        return;
    m_job = job;
    Q_EMIT changed();
}

void ProgressStatus::setBundleID(const QString &bundleID)
{
    if (bundleID == m_bundleID)
        return;
    m_bundleID = bundleID;
    Q_EMIT changed();
}

void ProgressStatus::setEntry(const RowDataCopy &entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    Q_EMIT changed();
}

void ProgressStatus::setStore(DataProgress *store)
{
    if (store == m_store)
        return;
    // Without this the former store would go on triggering changed. Before the first store the
    // connection is empty and disconnecting it does nothing.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &DataProgress::entriesChanged, this, &ProgressStatus::changed);
    Q_EMIT changed();
}

void ProgressStatus::setAppName(const QString &appName)
{
    if (appName == m_appName)
        return;
    m_appName = appName;
    Q_EMIT changed();
}

ProgressTexts::Entry ProgressStatus::currentEntry() const
{
    // A given entry counts for Data alone; the other kinds go to the store even when one is set.
    if (m_kind == Data) {
        if (ProgressTexts::Entry given = m_entry.entry())
            return given;
    }
    const QString id = m_kind == Job ? currentJob().id : m_bundleID;
    // m_store is a QPointer, so it turns null when the store is destroyed and this test covers
    // that case too.
    if (id.isEmpty() || !m_store)
        return std::nullopt;
    return m_store->entry(id);
}

QString ProgressStatus::text() const
{
    const ProgressTexts::Entry entry = currentEntry();
    switch (m_kind) {
    case Job:
        return ProgressTexts::jobText(currentJob(), entry);
    case Data:
        // Without an entry the text falls back to that of a backup.
        return ProgressTexts::dataText(entry ? entry->kind : DataProgress::Kind::backingUp);
    case Undo:
        return ProgressTexts::undoText();
    case Rollback:
        break;
    }
    return ProgressTexts::rollbackText(entry);
}

QString ProgressStatus::caption() const
{
    if (m_kind != Rollback && m_kind != Undo)
        return {};
    return ProgressTexts::rollbackCaption(m_kind == Undo);
}

QString ProgressStatus::ink() const
{
    if (m_kind == Job)
        return ProgressTexts::inkName(ProgressTexts::jobInk(currentJob(), currentEntry()));
    return ProgressTexts::inkName(m_kind == Data ? ProgressTexts::Ink::accent : ProgressTexts::Ink::inkSecondary);
}

QVariant ProgressStatus::fraction() const
{
    const ProgressTexts::Entry entry = currentEntry();
    switch (m_kind) {
    case Job:
        return optionalNumber(ProgressTexts::jobFraction(currentJob(), entry));
    case Data:
        return optionalNumber(entry ? ProgressTexts::entryFraction(*entry) : std::nullopt);
    case Undo:
        return {};
    case Rollback:
        break;
    }
    return optionalNumber(ProgressTexts::rollbackFraction(entry));
}

bool ProgressStatus::showsBar() const
{
    // The kinds other than Job show the bar even while their fraction is undefined.
    return m_kind != Job || ProgressTexts::jobShowsBar(currentJob(), currentEntry());
}

QString ProgressStatus::help() const
{
    return m_kind == Rollback || m_kind == Undo ? QString() : ProgressTexts::entryHelp(currentEntry());
}

QString ProgressStatus::accessibleLabel() const
{
    // A job brings its own app name, so appName is read for the other kinds only.
    const QString name = m_kind == Job ? currentJob().appName : m_appName;
    return ProgressTexts::accessibleLabel(name, text());
}

} // namespace quillmoss
