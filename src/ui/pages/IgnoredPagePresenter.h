#pragma once

#include "model/QuillmossModel.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/pages/IgnoredAppListModel.h"
#include "ui/pages/PageNavigator.h"
#include "ui/pages/RowWindow.h"
#include "ui/pages/SelectionPort.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// The Ignored page: the apps the user set aside, listed 14 at a time with a selection that may
// reach past the listed rows, and the apps whose offered version was skipped. Rows have
// {appId, name, bundleId, iconPath, installedVersion} (skipped rows fill `skippedText`). The
// page declares it over its window's model and the window, which owns the selection.
class IgnoredPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::PageNavigator *window MEMBER m_navigator REQUIRED)
    Q_PROPERTY(QString lead READ lead CONSTANT)
    Q_PROPERTY(QString scribbled READ scribbled CONSTANT)
    Q_PROPERTY(QString subline READ subline NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *listedRows READ listedModel CONSTANT)
    Q_PROPERTY(quillmoss::IgnoredAppListModel *skippedRows READ skippedModel CONSTANT)
    Q_PROPERTY(int ignoredCount READ ignoredCount NOTIFY changed)
    Q_PROPERTY(int shown READ shown NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY changed)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyBody READ emptyBody CONSTANT)
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle CONSTANT)

public:
    // For QML, which sets the model and the window and then starts it.
    explicit IgnoredPagePresenter(QObject *parent = nullptr);
    // Started at once; `model` and `selection` must outlive it.
    IgnoredPagePresenter(QuillmossModel &model, SelectionPort &selection, QObject *parent = nullptr);

    // The ignored apps' records by name, as the app language orders names.
    QuillmossModel::Records ignoredRecords() const;

    QString lead() const;
    QString scribbled() const;
    QString subline() const;
    QList<IgnoredAppListModel::App> listedRows() const;
    QList<IgnoredAppListModel::App> skippedRows() const;
    QAbstractItemModel *listedModel() { return &m_listed; }
    IgnoredAppListModel *skippedModel() { return &m_skipped; }
    int ignoredCount() const;
    int shown() const { return m_window.shown(); }
    bool hasMore() const { return m_window.hasMore(ignoredCount()); }
    bool allSelected() const;
    bool showsEmptyState() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    QString emptyActionTitle() const;

    Q_INVOKABLE void showMore();
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void toggle(const QString &appId);
    Q_INVOKABLE bool isSelected(const QString &appId) const;
    Q_INVOKABLE void restore(const QString &appId);
    Q_INVOKABLE void stopSkipping(const QString &appId);

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    IgnoredAppListModel::App rowOf(const AppRecord &record) const;
    void trimSelection();
    void updateLists();

    QuillmossModel *m_model = nullptr;
    PageNavigator *m_navigator = nullptr;
    std::optional<SelectionLink> m_selection;
    RowWindow m_window;
    IgnoredAppListModel m_listed;
    IgnoredAppListModel m_skipped;
};

} // namespace quillmoss
