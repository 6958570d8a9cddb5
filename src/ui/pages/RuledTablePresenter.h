#pragma once

#include "records/AppRecord.h"
#include "ui/pages/RowWindow.h"
#include "ui/pages/RuledTableRules.h"
#include "ui/pages/SelectionPort.h"

#include <QAbstractListModel>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class AppTranslator;
class DataProgress;
class LabelWidthCache;
class QuillmossModel;
class TableRowPresenter;
class UpdateQueue;
class UserDefaults;

// The table of pending updates as its view lays it out: one display row per built table row,
// with the App Store note as a row of its own above the first store-only record, in the order
// the header's sort chose (kept in the defaults), a window of rows that grows as its end comes
// into view or a highlighted row needs it, the ticks of the window's update selection, the
// column widths and the fade-in of the first rows. Each row's cells come from its own
// TableRowPresenter (role "row"), which this keeps as long as its record is listed.
class RuledTablePresenter : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
    Q_PROPERTY(QString sortKey READ sortKey NOTIFY sortChanged)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelectable READ hasSelectable NOTIFY recordsChanged)
    Q_PROPERTY(bool showsSize READ showsSize NOTIFY recordsChanged)
    Q_PROPERTY(double actionColumnWidth READ actionColumnWidth NOTIFY actionColumnWidthChanged)
    Q_PROPERTY(double installedWidth READ installedWidth CONSTANT)
    Q_PROPERTY(double availableWidth READ availableWidth CONSTANT)
    Q_PROPERTY(double sizeWidth READ sizeWidth CONSTANT)
    Q_PROPERTY(int shown READ shown NOTIFY windowChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY windowChanged)
    Q_PROPERTY(bool staggerIn READ staggerIn NOTIFY revealedChanged)
    Q_PROPERTY(bool revealed READ revealed NOTIFY revealedChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, BundleIDRole, RuleAboveRole, PositionRole, StaggerDelayRole, RowRole };
    enum class Kind { row, note };
    using Records = QList<AppRecord>;

    // Everything but `data` must outlive it; `defaults` is the store the model keeps settings in.
    struct Collaborators {
        QuillmossModel &model;
        UpdateQueue &queue;
        SelectionLink selection;
        UserDefaults &defaults;
        LabelWidthCache &labelWidths;
        const AppTranslator &translator;
        DataProgress &data;
    };

    // One display row: a table row, or the note above the first store-only one.
    struct DisplayRow {
        Kind kind = Kind::row;
        QString id;
        bool ruleAbove = false;
        // The table row's place in the window (the note takes its row's).
        int position = 0;
        bool operator==(const DisplayRow &) const = default;
    };

    static constexpr double installedColumn = 106;
    static constexpr double availableColumn = 106;
    static constexpr double sizeColumn = 72;

    // The labels the action column must fit, by key, and the fonts they are set in.
    static QStringList buttonLabels();
    static QStringList statusLabels();
    static QFont buttonFont();
    static QFont statusFont();

    explicit RuledTablePresenter(Collaborators collaborators, QObject *parent = nullptr);
    ~RuledTablePresenter() override;

    // The rows to show in the page's order; whether store-only rows go last under the note;
    // whether the first rows fade in.
    void setRecords(const Records &records);
    void setStoreNote(bool storeNote);
    void setStaggerIn(bool staggerIn);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<DisplayRow> &displayRows() const { return m_rows; }
    // All records in display order, built or not.
    Records displayRecords() const;
    Records selectableRecords() const;
    TableRowPresenter *rowFor(const QString &id) const { return m_presenters.value(id); }

    QString sortKey() const;
    bool sortAscending() const;
    bool allSelected() const;
    bool hasSelectable() const { return !selectableRecords().isEmpty(); }
    bool showsSize() const;
    double actionColumnWidth() const;
    double installedWidth() const { return installedColumn; }
    double availableWidth() const { return availableColumn; }
    double sizeWidth() const { return sizeColumn; }
    int shown() const { return m_window.shown(); }
    bool hasMore() const { return m_window.hasMore(int(m_records.size())); }
    bool staggerIn() const { return m_staggerIn; }
    bool revealed() const { return m_revealed; }
    // The fade-in delay of a row at `position`, in seconds.
    Q_INVOKABLE double staggerDelay(int position) const { return RuledTableRules::staggerDelay(position); }

public Q_SLOTS:
    // A header's click: "name" or "size".
    void sortBy(const QString &key);
    void selectAll();
    void toggle(const QString &id);
    // The sentinel after the last built row came into view.
    void reach();
    // The table came on screen.
    void appeared();
    void select(const QString &id);

Q_SIGNALS:
    void sortChanged();
    void selectionChanged();
    void recordsChanged();
    void actionColumnWidthChanged();
    void windowChanged();
    void revealedChanged();
    // A row asks for its app's detail.
    void detailRequested(const AppRecord &record);

private:
    RuledTableRules::Sort sort() const;
    RuledTableRules::Rows named(const Records &records) const;
    RuledTableRules::Rows displayed() const;
    void keepPresenters();
    void revealHighlight();
    void refresh();
    void syncRows(const QList<DisplayRow> &target);
    void selectionMoved();

    Collaborators m_services;
    Records m_records;
    bool m_storeNote = false;
    bool m_staggerIn = false;
    bool m_revealed = false;
    RowWindow m_window;
    QList<DisplayRow> m_rows;
    QHash<QString, TableRowPresenter *> m_presenters;
};

} // namespace quillmoss
