#pragma once

#include "backups/DataProgress.h"
#include "core/NotificationHub.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/BackupFacts.h"
#include "ui/pages/HiddenCategoryRow.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/PageNavigator.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

// The Apps page around its list: how many apps the category switches leave visible, which
// non-empty categories they hide, and the headline's two actions. The switches are Settings'
// to write; the page follows them as they change. The page declares it over its window, and
// it makes the page's list, which ticks the window's selection and focuses its search field on
// the "focusInventorySearch" notice.
class InventoryPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::DataProgress *progress MEMBER m_progress REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(quillmoss::PageNavigator *window MEMBER m_navigator REQUIRED)
    Q_PROPERTY(quillmoss::NotificationHub *notices MEMBER m_notices REQUIRED)
    // None where no app can be rolled back.
    Q_PROPERTY(quillmoss::BackupFacts *backups MEMBER m_backups)
    Q_PROPERTY(quillmoss::InventoryListModel *list READ list CONSTANT)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(int notSupportedCount READ notSupportedCount NOTIFY changed)
    // In the fixed order of the categories.
    Q_PROPERTY(QAbstractItemModel *hiddenCategories READ hiddenCategoryModel CONSTANT)

public:
    using Status = QuillmossModel::AppStatus;

    // For QML, which sets the window's parts and then starts it.
    explicit InventoryPagePresenter(QObject *parent = nullptr);
    // Started at once, with no list; `model` and `defaults` must outlive it.
    InventoryPagePresenter(QuillmossModel &model, UserDefaults &defaults, std::function<void()> openSettings,
                           QObject *parent = nullptr);

    InventoryListModel *list() const { return m_list; }

    bool isCategoryShown(Status status) const;
    int visibleCount() const;
    int notSupportedCount() const;
    QList<HiddenCategoryRow> hiddenCategories() const;
    QAbstractItemModel *hiddenCategoryModel() { return &m_hiddenCategoryModel; }

    Q_INVOKABLE void showNotSupported();
    Q_INVOKABLE void manageFilters();

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    void makeList();

    QuillmossModel *m_model = nullptr;
    DataProgress *m_progress = nullptr;
    UserDefaults *m_defaults = nullptr;
    AppShell *m_shell = nullptr;
    PageNavigator *m_navigator = nullptr;
    NotificationHub *m_notices = nullptr;
    BackupFacts *m_backups = nullptr;
    std::function<void()> m_openSettings;
    InventoryListModel *m_list = nullptr;
    RowListModel<HiddenCategoryRow> m_hiddenCategoryModel;
};

} // namespace quillmoss
