#pragma once

#include "model/QuillmossModel.h"
#include "ui/foundation/FieldListModel.h"

#include <QObject>
#include <QVariantList>

#include <functional>

namespace quillmoss {

class UserDefaults;

// The Apps page around its list: how many apps the category switches leave visible, which
// non-empty categories they hide, and the headline's two actions. The switches are Settings'
// to write; the page follows them as they change.
class InventoryPagePresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY changed)
    Q_PROPERTY(int notSupportedCount READ notSupportedCount NOTIFY changed)
    // {name, count} rows, in the fixed order of the categories.
    Q_PROPERTY(QAbstractItemModel *hiddenCategories READ hiddenCategoryModel CONSTANT)

public:
    using Status = QuillmossModel::AppStatus;

    InventoryPagePresenter(QuillmossModel &model, UserDefaults &defaults, std::function<void()> openSettings,
                           QObject *parent = nullptr);

    bool isCategoryShown(Status status) const;
    int visibleCount() const;
    int notSupportedCount() const;
    QVariantList hiddenCategories() const;
    QAbstractItemModel *hiddenCategoryModel() { return &m_hiddenCategoryModel; }

    Q_INVOKABLE void showNotSupported();
    Q_INVOKABLE void manageFilters();

Q_SIGNALS:
    void changed();

private:
    QuillmossModel &m_model;
    UserDefaults &m_defaults;
    std::function<void()> m_openSettings;
    FieldListModel m_hiddenCategoryModel{{"name", "count"}, QStringLiteral("name")};
};

} // namespace quillmoss
