/*
 * Supplies the Apps page's counts and hidden categories from the model and the category switches,
 * and creates the page's list. start() connects the sources to changed(), which also refills the
 * hidden-category model, and calls makeList() if there are both a navigator and a progress object.
 * The headline's actions work indirectly: one asks the model for a reveal, which the list answers,
 * and the other picks a settings tab and opens the settings.
 */
#include "ui/pages/InventoryPagePresenter.h"

#include "backups/DataProgress.h"
#include "ui/pages/InventoryCategories.h"

namespace quillmoss {

InventoryPagePresenter::InventoryPagePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

InventoryPagePresenter::InventoryPagePresenter(QuillmossModel &model, UserDefaults &defaults,
                                               std::function<void()> openSettings, QObject *parent)
    : QmlPresenter(parent)
    , m_model(&model)
    , m_defaults(&defaults)
    , m_openSettings(std::move(openSettings))
{
    // Comes after the members are set, because start() uses m_model and m_defaults at once.
    startNow();
}

void InventoryPagePresenter::start()
{
    // Has to precede makeList(), which hands the list a copy of this function. Without a shell,
    // the function given to the constructor stays.
    if (m_shell)
        m_openSettings = [shell = m_shell] { shell->openSettings(); };
    connect(m_model, &QuillmossModel::statusSectionsChanged, this, &InventoryPagePresenter::changed);
    connect(m_model, &QuillmossModel::recordsChanged, this, &InventoryPagePresenter::changed);
    connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key.startsWith(QLatin1String("showInventory")))
            Q_EMIT changed();
    });
    // The list follows every change the page tells.
    connect(this, &InventoryPagePresenter::changed, this,
            [this] { m_hiddenCategoryModel.setRows(hiddenCategories()); });
    // The connection above acts only on later changes, so the first rows are set by hand.
    m_hiddenCategoryModel.setRows(hiddenCategories());
    if (m_navigator && m_progress)
        makeList();
}

// With no backups, canRollBack stays an empty function, which a row presenter takes as "cannot
// roll back".
void InventoryPagePresenter::makeList()
{
    std::function<bool(const InstalledApp &)> canRollBack;
    if (m_backups)
        canRollBack = [backups = m_backups](const InstalledApp &app) { return backups->canRollBack(app); };
    m_list = new InventoryListModel({.model = *m_model,
                                     .defaults = *m_defaults,
                                     .selection = m_navigator->updateSelectionPort(),
                                     .data = *m_progress,
                                     .canRollBack = std::move(canRollBack),
                                     .openSettings = m_openSettings},
                                    this);
    if (m_notices)
        m_notices->observe(QStringLiteral("focusInventorySearch"), m_list, [list = m_list] { list->focusSearch(); });
}

bool InventoryPagePresenter::isCategoryShown(Status status) const
{
    return InventoryCategories::isShown(*m_defaults, status);
}

// Search and folding play no part: shown sections of 12 and 5 apps beside a hidden one of 3 give
// 17.
int InventoryPagePresenter::visibleCount() const
{
    int count = 0;
    for (const QuillmossModel::StatusSection &section : m_model->statusSections())
        if (isCategoryShown(section.status))
            count += int(section.records.size());
    return count;
}

// Counts over the records and not the shown sections, so the number stays the same when its
// category is switched off.
int InventoryPagePresenter::notSupportedCount() const
{
    int count = 0;
    for (const AppRecord &record : m_model->records())
        if (m_model->appStatus(record) == Status::notTracked)
            ++count;
    return count;
}

QList<HiddenCategoryRow> InventoryPagePresenter::hiddenCategories() const
{
    QList<HiddenCategoryRow> hidden;
    for (const QuillmossModel::StatusSection &section : m_model->statusSections()) {
        // Ignored apps are left out even when their category is switched off, and so are empty
        // sections.
        if (section.status == Status::ignored || section.records.isEmpty() || isCategoryShown(section.status))
            continue;
        hidden.append({InventoryCategories::title(section.status), int(section.records.size())});
    }
    return hidden;
}

// Picks the apps by the same test as notSupportedCount(), so the headline's number and the
// revealed apps agree.
void InventoryPagePresenter::showNotSupported()
{
    QStringList ids;
    for (const AppRecord &record : m_model->records())
        if (m_model->appStatus(record) == Status::notTracked)
            ids.append(record.id());
    m_model->reveal(ids);
}

void InventoryPagePresenter::manageFilters()
{
    m_defaults->setString(QStringLiteral("settings.tab"), QStringLiteral("appearance"));
    // Calling an empty std::function throws, hence the check.
    if (m_openSettings)
        m_openSettings();
}

} // namespace quillmoss
