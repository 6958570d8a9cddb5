/*
 * Turns the model's records and ignored ids into the page's two lists and its texts, and passes
 * the user's choices back to the model or the selection. Counts, flags and rows are worked out
 * afresh on each call. Signals from the model and the selection feed changed(), which refills both
 * list models. A presenter made for QML has no selection until start() runs, so nothing that reads
 * the selection may be called before that.
 */
#include "ui/pages/IgnoredPagePresenter.h"

#include "records/AppLanguage.h"
#include "ui/pages/SelectionPort.h"

#include <QCollator>

#include <algorithm>

namespace quillmoss {

IgnoredPagePresenter::IgnoredPagePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

IgnoredPagePresenter::IgnoredPagePresenter(QuillmossModel &model, SelectionPort &selection, QObject *parent)
    : QmlPresenter(parent)
    , m_model(&model)
    , m_selection(selection)
{
    startNow();
}

void IgnoredPagePresenter::start()
{
    // A presenter built in C++ has no navigator and keeps the selection its constructor was given.
    // The QML one gets its selection here, which must come before m_selection is dereferenced
    // below.
    if (m_navigator)
        m_selection = m_navigator->ignoreSelectionPort();
    for (const auto input :
         {&QuillmossModel::recordsChanged, &QuillmossModel::skippedVersionsChanged, &QuillmossModel::ignoredIDsChanged})
        connect(m_model, input, this, &IgnoredPagePresenter::changed);
    // Only a change of the list trims the selection; coming to the page leaves it as it is.
    connect(m_model, &QuillmossModel::ignoredIDsChanged, this, &IgnoredPagePresenter::trimSelection);
    connect(m_selection->port(), &SelectionPort::changed, this, &IgnoredPagePresenter::changed);
    connect(this, &IgnoredPagePresenter::changed, this, &IgnoredPagePresenter::updateLists);
    // No signal has fired yet, so the first fill is done by hand.
    updateLists();
}

void IgnoredPagePresenter::updateLists()
{
    m_listed.setApps(listedRows());
    m_skipped.setApps(skippedRows());
}

QuillmossModel::Records IgnoredPagePresenter::ignoredRecords() const
{
    // An ignored id without a record is left out here, so ignoredCount() can be smaller than the
    // model's set of ids.
    const QSet<QString> ignored = m_model->ignoredIDs();
    QuillmossModel::Records records;
    for (const AppRecord &record : m_model->records())
        if (ignored.contains(record.id()))
            records.append(record);
    const QCollator collator = m_model->appCollator(false);
    // Stable, so apps whose names compare equal keep the order the model's records have.
    std::stable_sort(records.begin(), records.end(), [&](const AppRecord &a, const AppRecord &b) {
        return collator.compare(a.app.name, b.app.name) < 0;
    });
    return records;
}

QString IgnoredPagePresenter::lead() const
{
    return localizedInAppLanguage("Apps you've");
}

QString IgnoredPagePresenter::scribbled() const
{
    return localizedInAppLanguage("set aside.");
}

QString IgnoredPagePresenter::subline() const
{
    if (ignoredCount() == 0 && m_model->skippedRecords().isEmpty())
        return {};
    return localizedInAppLanguage("Never counted, never updated");
}

IgnoredAppListModel::App IgnoredPagePresenter::rowOf(const AppRecord &record) const
{
    return {.id = record.id(),
            .name = m_model->displayName(record.app),
            .bundleId = record.app.bundleIdentifier,
            .iconPath = record.app.path.toLocalFile(),
            .installedVersion = record.installedVersionText(),
            .skippedText = {}};
}

QList<IgnoredAppListModel::App> IgnoredPagePresenter::listedRows() const
{
    QList<IgnoredAppListModel::App> rows;
    const QuillmossModel::Records records = ignoredRecords();
    // The window may be larger than the list: with 3 records and 14 shown, this stops after 3.
    for (qsizetype i = 0; i < std::min<qsizetype>(records.size(), m_window.shown()); ++i)
        rows.append(rowOf(records[i]));
    return rows;
}

QList<IgnoredAppListModel::App> IgnoredPagePresenter::skippedRows() const
{
    QList<IgnoredAppListModel::App> rows;
    for (const AppRecord &record : m_model->skippedRecords()) {
        IgnoredAppListModel::App row = rowOf(record);
        row.skippedText = localizedInAppLanguage("skipped %1").arg(record.updateVersionText());
        rows.append(row);
    }
    return rows;
}

int IgnoredPagePresenter::ignoredCount() const
{
    return int(ignoredRecords().size());
}

bool IgnoredPagePresenter::allSelected() const
{
    const QuillmossModel::Records records = ignoredRecords();
    const QSet<QString> selected = m_selection->ids();
    // The empty check is needed because all_of is true for an empty range. Records past the listed
    // rows count too: with 20 ignored apps and 14 listed, all 20 must be selected.
    return !records.isEmpty() && std::all_of(records.begin(), records.end(), [&](const AppRecord &r) {
        return selected.contains(r.id());
    });
}

bool IgnoredPagePresenter::showsEmptyState() const
{
    return ignoredCount() == 0 && m_model->skippedRecords().isEmpty();
}

QString IgnoredPagePresenter::emptyTitle() const
{
    return localizedInAppLanguage("Nothing set aside.");
}

QString IgnoredPagePresenter::emptyBody() const
{
    return localizedInAppLanguage("Ignore apps from their details or select them on Apps.");
}

QString IgnoredPagePresenter::emptyActionTitle() const
{
    return localizedInAppLanguage("Browse apps");
}

void IgnoredPagePresenter::showMore()
{
    if (!hasMore())
        return;
    // The window changes first, so that the rows refilled through changed() already use the new
    // size.
    m_window.reach(ignoredCount());
    Q_EMIT changed();
}

void IgnoredPagePresenter::toggleAll()
{
    // A partial selection counts as not all selected, so the first call completes it and the next
    // one clears it.
    if (allSelected()) {
        m_selection->request({});
        return;
    }
    QSet<QString> ids;
    for (const AppRecord &record : ignoredRecords())
        ids.insert(record.id());
    m_selection->request(ids);
}

void IgnoredPagePresenter::toggle(const QString &appId)
{
    QSet<QString> ids = m_selection->ids();
    // remove() returns false when the id was not in the set, and only then is it added.
    if (!ids.remove(appId))
        ids.insert(appId);
    m_selection->request(ids);
}

bool IgnoredPagePresenter::isSelected(const QString &appId) const
{
    return m_selection->ids().contains(appId);
}

void IgnoredPagePresenter::restore(const QString &appId)
{
    m_model->unignore(appId);
}

void IgnoredPagePresenter::stopSkipping(const QString &appId)
{
    m_model->unskipVersion(appId);
}

void IgnoredPagePresenter::trimSelection()
{
    const QSet<QString> selected = m_selection->ids();
    // Works on a copy because intersect() changes the set it is called on. The comparison below
    // then makes a request only when an id was really dropped.
    const QSet<QString> kept = QSet<QString>(selected).intersect(m_model->ignoredIDs());
    if (kept != selected)
        m_selection->request(kept);
}

} // namespace quillmoss
