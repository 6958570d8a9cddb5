#pragma once

#include "ui/foundation/RowsInput.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The texts of the Apps page's headline: how many apps it shows, how many can't update yet and
// the menu of apps the category filters hide. `hiddenCategories` holds rows {name, count}, names
// already localized, in the order the menu lists them: a list model of those roles or a plain list.
class InventoryHeroPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int visibleCount READ visibleCount WRITE setVisibleCount NOTIFY changed)
    Q_PROPERTY(int notSupportedCount READ notSupportedCount WRITE setNotSupportedCount NOTIFY changed)
    Q_PROPERTY(QVariant hiddenCategories READ hiddenCategoryValue WRITE setHiddenCategoryValue NOTIFY changed)

    Q_PROPERTY(QString lead READ lead CONSTANT)
    Q_PROPERTY(QString scribbled READ scribbled CONSTANT)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool showsNotSupported READ showsNotSupported NOTIFY changed)
    Q_PROPERTY(QString notSupportedText READ notSupportedText NOTIFY changed)
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY changed)
    Q_PROPERTY(int hiddenCount READ hiddenCount NOTIFY changed)
    Q_PROPERTY(QString menuLabel READ menuLabel NOTIFY changed)
    // Also the menu's accessible value, so both read the same sum.
    Q_PROPERTY(QString menuTooltip READ menuTooltip NOTIFY changed)
    Q_PROPERTY(QString menuAccessibleName READ menuAccessibleName CONSTANT)
    Q_PROPERTY(QString menuHeading READ menuHeading CONSTANT)
    Q_PROPERTY(QStringList menuEntries READ menuEntries NOTIFY changed)
    Q_PROPERTY(QString manageFiltersTitle READ manageFiltersTitle CONSTANT)

public:
    explicit InventoryHeroPresenter(QObject *parent = nullptr);

    int visibleCount() const { return m_visibleCount; }
    void setVisibleCount(int count);
    int notSupportedCount() const { return m_notSupportedCount; }
    void setNotSupportedCount(int count);
    QVariantList hiddenCategories() const { return m_hiddenCategories; }
    void setHiddenCategories(const QVariantList &categories);
    QVariant hiddenCategoryValue() const { return m_hiddenCategoryInput.value(); }
    void setHiddenCategoryValue(const QVariant &categories);

    QString lead() const;
    QString scribbled() const;
    QString countText() const;
    bool showsNotSupported() const { return m_notSupportedCount >= 1; }
    QString notSupportedText() const;
    bool showsMenu() const { return !m_hiddenCategories.isEmpty(); }
    int hiddenCount() const;
    QString menuLabel() const;
    QString menuTooltip() const;
    QString menuAccessibleName() const;
    QString menuHeading() const;
    QStringList menuEntries() const;
    QString manageFiltersTitle() const;

Q_SIGNALS:
    void changed();

private:
    int m_visibleCount = 0;
    int m_notSupportedCount = 0;
    QVariantList m_hiddenCategories;
    RowsInput m_hiddenCategoryInput;
};

} // namespace quillmoss
