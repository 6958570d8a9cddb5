/*
 * Holds the counts and hidden categories the page header shows, and builds its localized texts
 * from them on request. Values come in through the setters, which emit changed() only when
 * something differs.
 */
#include "ui/pages/InventoryHeroPresenter.h"

#include "records/AppLanguage.h"

#include <QVariantMap>

#include <utility>

namespace quillmoss {

namespace {

int countOf(const QVariant &category)
{
    // A category without a count, or a value that is no map, counts as 0.
    return category.toMap().value(QStringLiteral("count")).toInt();
}

} // namespace

InventoryHeroPresenter::InventoryHeroPresenter(QObject *parent)
    : QObject(parent)
{
    // Rows set through setHiddenCategoryValue() arrive here, so they pass the same comparison as a
    // direct call to setHiddenCategories().
    connect(&m_hiddenCategoryInput, &RowsInput::rowsChanged, this,
            [this] { setHiddenCategories(m_hiddenCategoryInput.rows()); });
}

void InventoryHeroPresenter::setVisibleCount(int count)
{
    // exchange() stores the new count and returns the old one, so setting 5 over 5 emits nothing.
    if (std::exchange(m_visibleCount, count) != count)
        Q_EMIT changed();
}

void InventoryHeroPresenter::setNotSupportedCount(int count)
{
    if (std::exchange(m_notSupportedCount, count) != count)
        Q_EMIT changed();
}

void InventoryHeroPresenter::setHiddenCategories(const QVariantList &categories)
{
    if (std::exchange(m_hiddenCategories, categories) != categories)
        Q_EMIT changed();
}

void InventoryHeroPresenter::setHiddenCategoryValue(const QVariant &categories)
{
    m_hiddenCategoryInput.setValue(categories);
}

QString InventoryHeroPresenter::lead() const
{
    return localizedInAppLanguage("Every app,");
}

QString InventoryHeroPresenter::scribbled() const
{
    return localizedInAppLanguage("one place.");
}

QString InventoryHeroPresenter::countText() const
{
    return localizedInAppLanguage("%n apps", m_visibleCount);
}

QString InventoryHeroPresenter::notSupportedText() const
{
    return localizedInAppLanguage("%n can’t update yet", m_notSupportedCount);
}

int InventoryHeroPresenter::hiddenCount() const
{
    // Adds up apps, not categories: two categories with counts 3 and 4 give 7.
    int sum = 0;
    for (const QVariant &category : m_hiddenCategories)
        sum += countOf(category);
    return sum;
}

QString InventoryHeroPresenter::menuLabel() const
{
    return localizedInAppLanguage("Filtered %n", hiddenCount());
}

QString InventoryHeroPresenter::menuTooltip() const
{
    return localizedInAppLanguage("%n apps hidden by category filters", hiddenCount());
}

QString InventoryHeroPresenter::menuAccessibleName() const
{
    return localizedInAppLanguage("Filtered apps");
}

QString InventoryHeroPresenter::menuHeading() const
{
    return localizedInAppLanguage("Hidden by category filters");
}

QStringList InventoryHeroPresenter::menuEntries() const
{
    QStringList entries;
    // Both values go into one arg() call, which fills the places in a single pass, so a name that
    // contains "%1" stays as written. A count of 3 and the name "Up to date" give "3 · Up to date"
    // when the pattern is untranslated.
    for (const QVariant &category : m_hiddenCategories)
        entries.append(localizedInAppLanguage("%1 · %2").arg(
            QString::number(countOf(category)), category.toMap().value(QStringLiteral("name")).toString()));
    return entries;
}

QString InventoryHeroPresenter::manageFiltersTitle() const
{
    return localizedInAppLanguage("Manage filters");
}

} // namespace quillmoss
