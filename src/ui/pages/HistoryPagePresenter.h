#pragma once

#include "core/Clock.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/AppLocator.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/BackupFacts.h"
#include "ui/pages/HistoryDayListModel.h"
#include "ui/pages/PageNavigator.h"
#include "ui/pages/RetentionChoice.h"
#include "ui/pages/RowWindow.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

class HistoryRowPresenter;

// The History page: the store's entries grouped by day, newest first, narrowed to failures
// and by name; the retention choice; clearing with an undo; and where a click on a row leads.
// Holds only the state of one visit (search, filter, expanded rows); the entries and the
// retention are the store's. The page declares it over its window's stores and the window.
class HistoryPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_tools REQUIRED)
    Q_PROPERTY(quillmoss::PageNavigator *window MEMBER m_navigator REQUIRED)
    // None where no app has backups.
    Q_PROPERTY(quillmoss::BackupFacts *backups MEMBER m_backups)
    // None finds only stored paths.
    Q_PROPERTY(quillmoss::AppLocator *apps READ apps WRITE setApps)
    Q_PROPERTY(QString lead READ lead CONSTANT)
    Q_PROPERTY(QString scribbled READ scribbled CONSTANT)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed)
    Q_PROPERTY(int allCount READ allCount NOTIFY changed)
    Q_PROPERTY(int failedCount READ failedCount NOTIFY changed)
    Q_PROPERTY(bool failedOnly READ failedOnly WRITE setFailedOnly NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    // The days as far as the rows shown reach: {day, label, entries}, where `entries` is the
    // day's own model of rows {entryId, entry, hasMenu}.
    Q_PROPERTY(QAbstractItemModel *groups READ groupModel CONSTANT)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed)
    Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY changed)
    Q_PROPERTY(QString retentionLabel READ retentionLabel NOTIFY changed)
    // Of RetentionChoice rows, in the menu's order.
    Q_PROPERTY(QAbstractItemModel *retentionItems READ retentionItemModel CONSTANT)

public:
    struct Services {
        QuillmossModel &model;
        HistoryStore &history;
        const Clock &clock;
        // The ids of the tool updates waiting now.
        std::function<QStringList()> pendingToolIDs;
        // Whether the backup store has a folder for an app.
        std::function<bool(const QString &)> hasBackups;
        // Finds apps by bundle id off the main thread; none finds only stored paths.
        std::shared_ptr<const AppLocator> locator;
        std::function<void(const QString &)> goToUpdate;
        std::function<void()> goToTools;
        std::function<void(const AppRecord &)> openDetail;
        // Whose calendar days the entries are grouped by.
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    struct DayGroup {
        QDate day;
        QList<HistoryEntry> entries;
    };

    struct MenuItem {
        QString title;
        // The app is updated automatically now and the item stops that.
        bool makesManual = false;
    };

    // For QML, which sets the window's parts and then starts it.
    explicit HistoryPagePresenter(QObject *parent = nullptr);
    // Started at once.
    explicit HistoryPagePresenter(Services services, QObject *parent = nullptr);
    ~HistoryPagePresenter() override;

    HistoryRowPresenter &rows() { return *m_rows; }

    QString lead() const;
    QString scribbled() const;
    bool hasEntries() const;
    int allCount() const;
    int failedCount() const;
    AppLocator *apps() const { return m_apps.get(); }
    // Keeps the locator the caller's shared pointer owns.
    void setApps(AppLocator *apps) { m_apps = apps ? apps->shared_from_this() : nullptr; }
    bool failedOnly() const { return m_failedOnly; }
    void setFailedOnly(bool failedOnly);
    QString query() const { return m_query; }
    void setQuery(const QString &query);

    // The entries that pass the filter and the search, by day in the zone, newest day first.
    const QList<DayGroup> &dayGroups() const;
    QString dayLabel(QDate day) const;
    // `entries` by their calendar day in `zone`, newest day first, in list order within a day.
    static QList<DayGroup> groupByDay(const QList<HistoryEntry> &entries, const QTimeZone &zone);
    // "Today", "Yesterday", else the weekday, month and day, with the year outside `today`'s.
    static QString dayLabel(QDate day, QDate today, const QLocale &locale, const QTimeZone &zone);
    bool showsNoMatch() const;
    QString emptyTitle() const;
    QString emptyBody() const;

    // The label of a retention in the menu, and the menu's own label.
    static QString retentionName(HistoryStore::Retention retention);
    QString retentionLabel() const;
    QList<RetentionChoice> retentionItems() const;
    QAbstractItemModel *retentionItemModel() { return &m_retentionItemModel; }

    // The groups as the view lays them out, as far as the rows shown reach; each row is
    // HistoryRowPresenter::row with `expanded` and `hasMenu`.
    QList<HistoryDayListModel::Day> groups() const;
    HistoryDayListModel *groupModel() { return &m_groups; }
    bool hasMore() const;

    void openEntry(const HistoryEntry &entry);
    std::optional<MenuItem> rowMenu(const HistoryEntry &entry) const;
    bool isExpanded(const QUuid &id) const { return m_expanded.contains(id); }

    Q_INVOKABLE void showMore();
    Q_INVOKABLE void setRetentionIndex(int index);
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void open(const QString &entryId);
    // The row's context menu title, or empty for none; choosing runs it.
    Q_INVOKABLE QString menuTitle(const QString &entryId) const;
    Q_INVOKABLE void chooseMenuItem(const QString &entryId);

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    // The services over what QML set: the window takes every request to go elsewhere.
    Services servicesOver() const;
    std::optional<HistoryEntry> entryOf(const QString &entryId) const;
    std::optional<AppRecord> recordOf(const QString &id) const;
    void toggle(const QUuid &id);
    void showBackupsOf(const QString &id);
    void entriesChanged();
    // How many entries pass the filter and the search.
    int matchingCount() const;
    // The inputs of the day groups changed: they are worked out again when next read.
    void filterChanged();

    QuillmossModel *m_model = nullptr;
    HistoryStore *m_history = nullptr;
    Clock *m_clock = nullptr;
    ToolCenter *m_tools = nullptr;
    PageNavigator *m_navigator = nullptr;
    BackupFacts *m_backups = nullptr;
    std::shared_ptr<AppLocator> m_apps;
    // Made when the presenter starts.
    std::optional<Services> m_services;
    HistoryRowPresenter *m_rows = nullptr;
    QSet<QUuid> m_expanded;
    QString m_query;
    bool m_failedOnly = false;
    RowWindow m_window;
    // The day groups, read by several properties at each change, filtered once per change.
    mutable std::optional<QList<DayGroup>> m_dayGroups;
    HistoryDayListModel m_groups;
    RowListModel<RetentionChoice> m_retentionItemModel;
};

} // namespace quillmoss
