#include "backups/DataProgress.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace quillmoss {

DataProgress::DataProgress(QObject *parent)
    : QObject(parent)
{}

DataProgress &DataProgress::shared()
{
    static DataProgress *const instance = [] {
        auto *made = new DataProgress;
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *instance;
}

void DataProgress::setEntries(const Entries &entries)
{
    if (entries == m_entries)
        return;
    m_entries = entries;
    Q_EMIT entriesChanged();
}

void DataProgress::begin(const QString &bundleID, Kind kind)
{
    Entries next = m_entries;
    next.insert(bundleID, Entry{kind, 0, 0});
    setEntries(next);
}

void DataProgress::report(const QString &bundleID, qint64 done, qint64 total)
{
    QMetaObject::invokeMethod(
        this, [this, bundleID, done, total] { update(bundleID, done, total); }, Qt::QueuedConnection);
}

void DataProgress::update(const QString &bundleID, qint64 done, qint64 total)
{
    const auto found = m_entries.constFind(bundleID);
    if (found == m_entries.constEnd())
        return;
    Entries next = m_entries;
    next.insert(bundleID, Entry{found->kind, std::max(found->done, done), total});
    setEntries(next);
}

void DataProgress::clear(const QString &bundleID)
{
    Entries next = m_entries;
    next.remove(bundleID);
    setEntries(next);
}

std::optional<DataProgress::Entry> DataProgress::entry(const QString &bundleID) const
{
    const auto found = m_entries.constFind(bundleID);
    if (found == m_entries.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace quillmoss
