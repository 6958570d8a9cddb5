/*
 * Derives the sidebar's rows from the model, the tools, the window state and the stored filters,
 * and drives the animated mark that switches the appearance. Changes in those sources are
 * funnelled into countsChanged, which triggers refreshEntries(). The mark is a small state machine
 * on its angle, 0 to 90 to 360 and back to 0, in which turnMark(), markRaised() and markSettled()
 * each act from one angle only; the appearance changes at the middle step.
 */
#include "ui/window/SidebarPresenter.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppAppearance.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/Motion.h"
#include "ui/window/WindowPages.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillmoss {

namespace {

// The Apps page's category filters: a section counts while the page shows it.
QString filterKey(QuillmossModel::AppStatus status)
{
    switch (status) {
    case QuillmossModel::AppStatus::behind:
        return QStringLiteral("showInventoryBehind");
    case QuillmossModel::AppStatus::notTracked:
        return QStringLiteral("showInventoryManual");
    case QuillmossModel::AppStatus::upToDate:
        return QStringLiteral("showInventoryUpToDate");
    case QuillmossModel::AppStatus::updatesItself:
        return QStringLiteral("showInventorySelfUpdating");
    case QuillmossModel::AppStatus::ignored:
        // Ignored apps have no filter, and shows() answers false for an empty key, so they stay
        // out of the Apps count.
        return {};
    }
    return {};
}

} // namespace

SidebarPresenter::SidebarPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

SidebarPresenter::SidebarPresenter(Collaborators collaborators, QObject *parent)
    : QmlPresenter(parent)
    , m_window(&collaborators.window)
    , m_model(&collaborators.model)
    , m_tools(&collaborators.tools)
    , m_defaults(&collaborators.defaults)
    , m_isDark(std::move(collaborators.isDark))
    , m_reduceMotion(std::move(collaborators.reduceMotion))
    , m_openSettings(std::move(collaborators.openSettings))
{
    startNow();
}

void SidebarPresenter::start()
{
    // With a shell, the three functions come from it and its foundation; otherwise those given to
    // the constructor stay in use. The foundation is held weakly, and once it is gone the
    // appearance counts as light.
    if (m_shell) {
        const QPointer<Foundation> foundation(m_foundation);
        m_isDark = [foundation] { return foundation && foundation->appearance().isDark(); };
        m_reduceMotion = Foundation::reduceMotionOf(m_foundation);
        m_openSettings = [shell = m_shell] { shell->openSettings(); };
    }

    for (const auto input : {&QuillmossModel::statusSectionsChanged, &QuillmossModel::pendingUpdatesChanged,
                             &QuillmossModel::ignoredIDsChanged, &QuillmossModel::waitingReturnIDsChanged})
        connect(m_model, input, this, &SidebarPresenter::countsChanged);
    for (const auto input : {&ToolCenter::enabledIDsChanged, &ToolCenter::pendingUpdatesChanged})
        connect(m_tools, input, this, &SidebarPresenter::countsChanged);
    connect(m_window, &SheetViewPresenter::backupsPageSeenChanged, this, &SidebarPresenter::countsChanged);
    connect(m_window, &SheetViewPresenter::sidebarCollapsedChanged, this, &SidebarPresenter::collapsedChanged);
    // Settings writes the filters while the window shows, so the count follows them at once.
    connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
        // All the keys filterKey() returns share this prefix. A new filter key without it would
        // not update the count when changed.
        if (key.startsWith(QLatin1String("showInventory")))
            Q_EMIT countsChanged();
    });
    // Connected after the sources, and followed by one direct call because no signal has yet
    // announced the starting values.
    connect(this, &SidebarPresenter::countsChanged, this, &SidebarPresenter::refreshEntries);
    refreshEntries();
}

bool SidebarPresenter::shows(const QString &key) const
{
    // A filter that was never stored counts as on.
    return !key.isEmpty() && m_defaults->boolValue(key).value_or(true);
}

qint64 SidebarPresenter::appsCount() const
{
    // With 3 apps behind, 10 up to date and 2 ignored, and the up-to-date filter off, the result
    // is 3.
    qint64 count = 0;
    for (const QuillmossModel::StatusSection &section : m_model->statusSections())
        if (shows(filterKey(section.status)))
            count += section.records.size();
    return count;
}

qint64 SidebarPresenter::updatesCount() const
{
    return m_model->pendingUpdates().size();
}

std::optional<qint64> SidebarPresenter::ignoredCount() const
{
    const qint64 count = m_model->ignoredIDs().size();
    // Zero becomes no count at all here and for backups, whereas the Updates page shows its zero.
    return count > 0 ? std::optional(count) : std::nullopt;
}

std::optional<qint64> SidebarPresenter::toolsCount() const
{
    // No enabled tools gives no count; enabled tools without pending updates give 0.
    if (m_tools->enabledIDs().isEmpty())
        return std::nullopt;
    return m_tools->pendingUpdates().size();
}

std::optional<qint64> SidebarPresenter::backupsCount() const
{
    const qint64 count = m_model->waitingReturnIDs().size();
    return count > 0 ? std::optional(count) : std::nullopt;
}

QString SidebarPresenter::backupsBadge() const
{
    return m_window->backupsPageSeen() ? QString() : QCoreApplication::translate("Quillmoss", "New");
}

std::optional<qint64> SidebarPresenter::countOf(SheetTab tab) const
{
    switch (tab) {
    case SheetTab::Apps:
        return appsCount();
    case SheetTab::Updates:
        return updatesCount();
    case SheetTab::Ignored:
        return ignoredCount();
    case SheetTab::Tools:
        return toolsCount();
    case SheetTab::History:
        return std::nullopt;
    case SheetTab::Backups:
        return backupsCount();
    }
    return std::nullopt;
}

// History starts the pages of what was done, after a rule.
QList<SidebarEntry> SidebarPresenter::entryRows() const
{
    QList<SidebarEntry> rows;
    for (const WindowPage &page : WindowPages::all()) {
        const std::optional<qint64> count = countOf(page.tab);
        // The row's count is 0 both for a real zero and for no count, so `counted` must be read to
        // tell them apart.
        rows.append({.page = page,
                     .counted = count.has_value(),
                     .count = static_cast<int>(count.value_or(0)),
                     .badge = page.tab == SheetTab::Backups ? backupsBadge() : QString(),
                     .ruled = page.tab == SheetTab::History});
    }
    return rows;
}

QString SidebarPresenter::collapseTitle() const
{
    return m_window->sidebarCollapsed() ? QCoreApplication::translate("Quillmoss", "Show sidebar")
                                        : QCoreApplication::translate("Quillmoss", "Hide sidebar");
}

QVariant SidebarPresenter::valueOf(std::optional<qint64> count)
{
    // No count becomes an invalid QVariant, which QML sees as undefined rather than as 0.
    return count ? QVariant(*count) : QVariant();
}

void SidebarPresenter::toggleCollapsed()
{
    m_window->setSidebarCollapsed(!m_window->sidebarCollapsed());
}

void SidebarPresenter::openSettings()
{
    if (m_openSettings)
        m_openSettings();
}

void SidebarPresenter::turnMark()
{
    // The target is the opposite of what is showing now; without an isDark function it is dark.
    const Appearance target = m_isDark && m_isDark() ? Appearance::light : Appearance::dark;
    // With reduced motion the appearance changes at once and the mark's angle is left alone.
    if (m_reduceMotion && m_reduceMotion()) {
        m_model->setAppearance(target);
        return;
    }
    // A turn is under way until markSettled() brings the angle back to 0, so further requests are
    // dropped until then.
    if (m_markTurn != 0)
        return;
    // Kept for markRaised(), so the turn ends in the appearance chosen at its start even if the
    // current one changes meanwhile.
    m_target = target;
    setMark(90, true);
}

void SidebarPresenter::markRaised()
{
    // A call that arrives at another angle is ignored, so one turn sets the appearance once. The
    // exact comparison holds because the angle is only ever assigned whole numbers.
    if (m_markTurn != 90)
        return;
    m_model->setAppearance(m_target);
    setMark(360, false);
}

void SidebarPresenter::markSettled()
{
    if (m_markTurn != 360)
        return;
    // 360 and 0 look the same, but only 0 lets the next turn begin.
    setMark(0, false);
}

void SidebarPresenter::setMark(double turn, bool lifted)
{
    // Both values are set before the single signal, so listeners never see a new angle with the
    // old lift.
    m_markTurn = turn;
    m_markLifted = lifted;
    Q_EMIT markChanged();
}

} // namespace quillmoss
