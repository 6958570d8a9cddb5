#pragma once

#include "ui/foundation/RowEdits.h"
#include "ui/pages/InventoryRowPresenter.h"
#include "ui/pages/InventoryRows.h"
#include "ui/pages/RowWindow.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class UserDefaults;

// The Apps page's list: a header per listed section and the apps under it, built 14 rows at a
// time. It keeps the list's own state (query, collapsed sections, section order, how many rows
// exist) and follows the model's records, statuses, reveals and the category switches.
class InventoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(int shown READ shown NOTIFY rowsChanged)
    Q_PROPERTY(int totalRows READ totalRows NOTIFY rowsChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY rowsChanged)
    // "" while rows exist, else "search" or "categories".
    Q_PROPERTY(QString emptyState READ emptyState NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY rowsChanged)
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle NOTIFY rowsChanged)
    Q_PROPERTY(bool escapeClears READ escapeClears NOTIFY escapeClearsChanged)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)

public:
    using Status = QuillmossModel::AppStatus;

    enum Role {
        RowIdRole = Qt::UserRole + 1,
        IsHeaderRole,
        StatusRole,
        TitleRole,
        NoteRole,
        CountRole,
        CollapsibleRole,
        CollapsedRole,
        FirstRole,
        LastRole,
        TickedRole,
        CanMoveUpRole,
        CanMoveDownRole,
        ShowsRuleRole,
        AppIdRole,
        PresenterRole,
    };

    struct Collaborators {
        QuillmossModel &model;
        UserDefaults &defaults;
        SelectionLink selection;
        DataProgress &data;
        std::function<bool(const InstalledApp &)> canRollBack;
        std::function<void()> openSettings;
    };

    explicit InventoryListModel(Collaborators collaborators, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);
    int shown() const { return m_window.shown(); }
    int totalRows() const { return int(m_rows.size()); }
    bool hasMore() const { return m_window.hasMore(totalRows()); }
    QString emptyState() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    QString emptyActionTitle() const;
    bool escapeClears() const;
    QString searchPrompt() const;

    const QList<InventoryRows::Row> &rows() const { return m_rows; }
    QStringList sectionOrder() const { return m_order; }
    QSet<QString> collapsedSections() const { return m_collapsed; }

    // Reads the collapsed sections and the section order the user left, and answers a reveal
    // made before the list came on screen.
    Q_INVOKABLE void loadStoredState();
    Q_INVOKABLE void showMore();
    Q_INVOKABLE void toggleCollapsed(const QString &status);
    Q_INVOKABLE void moveSection(const QString &status, int offset);
    Q_INVOKABLE void resetSectionOrder();
    Q_INVOKABLE void toggleSelection(const QString &appId);
    Q_INVOKABLE void toggleSectionSelection(const QString &status);
    Q_INVOKABLE void clearSelection();
    Q_INVOKABLE void chooseCategories();
    Q_INVOKABLE void focusSearch();
    // The built position of a row by its id, -1 when it has none.
    Q_INVOKABLE int indexOf(const QString &rowId) const;

Q_SIGNALS:
    void queryChanged();
    void searchFocusedChanged();
    void rowsChanged();
    void escapeClearsChanged();
    void focusSearchRequested();
    // A section is about to fold or open: the rows that change with it move on a spring.
    void folding();

private:
    InventoryRows::Input input() const;
    // Tells the view what changed row by row, so the rows both lists share keep their delegates;
    // `recordsChanged` drops the app rows' presenters, which hold the records they were made with.
    void rebuild(bool recordsChanged = false);
    void replaceAll(QList<InventoryRows::Row> rows);
    void applyEdits(const QList<RowEdit> &edits, const QList<InventoryRows::Row> &rows);
    void dropPresenter(const InventoryRows::Row &row);
    void revealChanged();
    void pruneSelection();
    void storeCollapsed();
    void storeOrder();
    void setShown(const std::function<void(RowWindow &)> &change);
    const InventoryRows::Row *sectionHeader(const QString &status) const;
    QVariant headerData(const InventoryRows::Row &row, qsizetype at, int role) const;
    QVariant appData(const InventoryRows::Row &row, int role) const;
    InventoryRowPresenter *presenter(const InventoryRows::Row &row) const;

    QuillmossModel &m_model;
    UserDefaults &m_defaults;
    SelectionLink m_selection;
    InventoryRowPresenter::Services m_rowServices;
    std::function<void()> m_openSettings;
    QString m_query;
    bool m_searchFocused = false;
    QSet<QString> m_collapsed;
    QStringList m_order;
    RowWindow m_window;
    QList<InventoryRows::Row> m_rows;
    // How many of the rows the view has been told of.
    int m_visible = 0;
    QStringList m_listedSections;
    QSet<QString> m_recordIDs;
    mutable QHash<QString, InventoryRowPresenter *> m_presenters;
};

} // namespace quillmoss
