#pragma once

#include "model/QuillmossModel.h"
#include "tools/ToolCenter.h"
#include "tools/ToolManagerID.h"
#include "tools/ToolUpdate.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/tools/ToolRowListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One manager's card on the Tools page: its status, which parts it shows for the manager's
// state, the rows that match the page's query and the select-all checkbox over them. The page
// owns the order and the collapsed set; the card only reads what it is given. A card view
// declares it over its window's tool center and model.
class ToolCardPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_center REQUIRED)
    // What the rows' presenters read.
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(QString manager READ managerName WRITE setManagerName NOTIFY managerChanged REQUIRED)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool isCollapsed READ isCollapsed WRITE setCollapsed NOTIFY isCollapsedChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY managerChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY contentChanged)
    Q_PROPERTY(QString accessibleValue READ accessibleValue NOTIFY isCollapsedChanged)
    Q_PROPERTY(bool hasBody READ hasBody NOTIFY contentChanged)
    Q_PROPERTY(QString body READ bodyName NOTIFY contentChanged)
    Q_PROPERTY(QString leading READ leadingName NOTIFY contentChanged)
    Q_PROPERTY(double verticalPadding READ verticalPadding NOTIFY contentChanged)
    Q_PROPERTY(bool showsColumnTitles READ showsColumnTitles NOTIFY contentChanged)
    Q_PROPERTY(bool showsInstallHint READ showsInstallHint NOTIFY contentChanged)
    // The rows that match the query: {rowId, row}, where `row` is the row's presenter.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY contentChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY managerChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY contentChanged)
    Q_PROPERTY(QString everythingText READ everythingText NOTIFY managerChanged)

public:
    enum class Body { none, rows, progress, failure, everything };
    enum class Leading { none, checkbox, spacer };

    // For QML, which sets the required properties and then starts it.
    explicit ToolCardPresenter(QObject *parent = nullptr);
    // Started at once; `center` must outlive it. Its rows have no presenters.
    explicit ToolCardPresenter(ToolCenter &center, ToolManagerID manager = ToolManagerID::homebrew,
                               QObject *parent = nullptr);

    ToolManagerID manager() const { return m_manager; }
    QString managerName() const;
    void setManagerName(const QString &raw);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    QList<ToolUpdate> visibleRows() const;
    QList<ToolUpdate> selectableRows() const;
    int pendingCount() const;

    QString displayName() const;
    QString statusText() const;
    QString accessibleValue() const;
    Body body() const;
    bool hasBody() const { return body() != Body::none; }
    Leading leading() const;
    double verticalPadding() const { return hasBody() ? 16 : 12; }
    bool showsColumnTitles() const;
    bool showsInstallHint() const;
    QStringList rowIDs() const;
    QAbstractItemModel *rowModel() { return &m_rows; }
    bool allSelected() const;
    QString progressText() const;
    QString failureText() const;
    QString everythingText() const;

    QString bodyName() const;
    QString leadingName() const;

    // Starts only with the center and the model set: a card without them stays empty.
    void componentComplete() override;

    // Selects every selectable row, or clears them when all are selected, in one assignment.
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void retry();

Q_SIGNALS:
    // The manager, and the texts that name it.
    void managerChanged();
    void queryChanged();
    void isCollapsedChanged();
    // What the card shows of its manager's check and rows: its status, body, leading box and
    // column titles. Each of the three above changes it too.
    void contentChanged();

protected:
    void start() override;

private:
    ToolCenter *m_center = nullptr;
    QuillmossModel *m_model = nullptr;
    ToolManagerID m_manager = ToolManagerID::homebrew;
    QString m_query;
    bool m_collapsed = false;
    ToolRowListModel m_rows;
};

} // namespace quillmoss
