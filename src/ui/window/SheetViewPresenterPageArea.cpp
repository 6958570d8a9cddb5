/*
 * Works out what stands above, over and in front of the page, and turns changes in the model, the
 * move center and the window's own state into signals. The getters read those sources afresh at
 * each call. pageAreaFace() gathers their answers, and refreshPageArea() compares them with the
 * last set, so that a group signals only when one of its values differs. The answers to the cards
 * and the closing of the report or the import write to the stores and emit no window signal
 * themselves; they show once refreshPageArea() runs again.
 */
#include "ui/window/SheetViewPresenter.h"

#include "model/FirstScan.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/UserDefaults.h"
#include "ui/window/WindowPages.h"

#include <utility>

namespace quillmoss {

namespace {

// Changing this text would leave visits already stored behind under the old name.
const QString backupsPageSeenKey = QStringLiteral("backupsPageSeen");

} // namespace

// The detail closes even when the requested page is the one shown; clearing the request
// signals again, which finds nothing to do.
void SheetViewPresenter::showRequestedPage()
{
    const std::optional<SheetTab> page = m_model->pendingPage();
    // An empty request must stop here, or the detail would close for nothing and the dereference
    // below would have no value to read.
    if (!page)
        return;
    setDetail(std::nullopt);
    setTab(*page);
    m_model->setPendingPage(std::nullopt);
}

// Both pages that pick apps for ignoring share one selection, so a pick never follows the
// user to a page where it means something else.
void SheetViewPresenter::tabSwitched()
{
    setIgnoreSelection({});
    if (m_tab == SheetTab::Backups && !m_backupsPageSeen) {
        m_backupsPageSeen = true;
        m_defaults->setBool(backupsPageSeenKey, true);
        Q_EMIT backupsPageSeenChanged();
    }
    // The flag belongs to the page being left; the next setScrollOffset() raises it again if the
    // new page is scrolled far enough.
    if (m_scrolledPastHero) {
        m_scrolledPastHero = false;
        Q_EMIT scrolledPastHeroChanged();
    }
}

// Signals only on a crossing: from the top, offsets of 100, 190, 191 and 240 signal once, at 191,
// since 190 itself does not count as past.
void SheetViewPresenter::setScrollOffset(double offset)
{
    const bool past = pastHero(offset);
    if (past == m_scrolledPastHero)
        return;
    m_scrolledPastHero = past;
    Q_EMIT scrolledPastHeroChanged();
}

// The inner braces fill by position, so their order must follow the fields of PageAreaFace; two
// flags swapped would still compile and show the wrong thing.
PageAreaFace SheetViewPresenter::pageAreaFace() const
{
    return {.firstScan = showsFirstScan(),
            .cards = {showsPermissionBanner(), showsResultSharingCard(), showsImportCard(), importCount()},
            .rollback = {showsRollback(), rollbackAppName(), rollbackBundleID(), rollbackUndoing()},
            .floating = {showsMovePill(), showsCompletionToast(), completionNotice(), completionHasUndo()},
            .report = {showsReport(), reportName()}};
}

void SheetViewPresenter::refreshPageArea()
{
    Q_EMIT pageAreaChanged();
    const PageAreaFace next = pageAreaFace();
    // The new face is stored before the group signals go out, so a slot that leads back here
    // compares with current values and does not repeat the same signals.
    const PageAreaFace last = std::exchange(m_pageAreaFace, next);
    if (next.firstScan != last.firstScan)
        Q_EMIT firstScanChanged();
    if (next.cards != last.cards)
        Q_EMIT cardsChanged();
    if (next.rollback != last.rollback)
        Q_EMIT rollbackChanged();
    if (next.floating != last.floating)
        Q_EMIT floatingChanged();
    if (next.report != last.report)
        Q_EMIT reportChanged();
    // The report and the move import both decide the sheet in front, so it is worked out again
    // with them.
    refreshSheet();
    if (const ContentLayout layout = contentLayout(); !(layout == m_contentLayout)) {
        m_contentLayout = layout;
        Q_EMIT contentLayoutChanged();
    }
    if (const PillLayout layout = pillLayout(); !(layout == m_pillLayout)) {
        m_pillLayout = layout;
        Q_EMIT pillLayoutChanged();
    }
}

bool SheetViewPresenter::showsFirstScan() const
{
    return quillmoss::showsFirstScan(*m_model);
}

ContentLayout SheetViewPresenter::contentLayout() const
{
    // Only the id goes into the layout, so it stays equal while the same record leads, even if
    // other details of that record change.
    const QuillmossModel::OptionalRecord security = m_model->firstSecurityUpdate();
    return {.permissionBanner = m_model->permissionRecoveryRequested(),
            .rollback = m_model->rollbackJob().has_value(),
            .error = m_model->lastError().has_value(),
            .security = security ? std::optional(security->id()) : std::nullopt,
            .firstScan = showsFirstScan(),
            .allClear = m_model->pendingUpdates().isEmpty()};
}

// Together with toRestore() this splits the pick in two. With a, b and c picked and b and d
// ignored, a and c are to ignore and b is to restore; d was not picked and stays out. The copy is
// needed because subtract() changes the set it is called on.
IdSet SheetViewPresenter::toIgnore() const
{
    return IdSet(m_ignoreSelection).subtract(m_model->ignoredIDs());
}

IdSet SheetViewPresenter::toRestore() const
{
    return IdSet(m_model->ignoredIDs()).intersect(m_ignoreSelection);
}

PillLayout SheetViewPresenter::pillLayout() const
{
    const QuillmossModel::Phase phase = m_model->phase();
    const bool scanning = phase == QuillmossModel::Phase::firstScan || phase == QuillmossModel::Phase::scanning;
    // A pick alone counts as working, so the pill shows while nothing runs.
    return {.working = !m_ignoreSelection.isEmpty() || scanning || m_model->isBusy(),
            .selecting = !m_ignoreSelection.isEmpty(),
            .ignore = static_cast<int>(toIgnore().size()),
            .restore = static_cast<int>(toRestore().size())};
}

bool SheetViewPresenter::showsPermissionBanner() const
{
    return m_model->permissionRecoveryRequested();
}

// The tab is part of the answer, so switching pages can change the cards while the model stays the
// same.
bool SheetViewPresenter::showsResultSharingCard() const
{
    return m_tab == SheetTab::Updates && m_model->shouldAskToShareResults();
}

bool SheetViewPresenter::showsImportCard() const
{
    return m_tab == SheetTab::Updates && m_model->macUpdaterOffer().has_value();
}

// An offer with 4 entries to ignore and 3 to skip gives 7; without an offer it is 0. Unlike
// showsImportCard(), this does not depend on the tab.
int SheetViewPresenter::importCount() const
{
    const QuillmossModel::OptionalPlan &plan = m_model->macUpdaterOffer();
    return plan ? static_cast<int>(plan->ignore.size() + plan->skip.size()) : 0;
}

bool SheetViewPresenter::showsRollback() const
{
    return m_model->rollbackJob().has_value();
}

QString SheetViewPresenter::rollbackAppName() const
{
    return m_model->rollbackJob() ? m_model->rollbackJob()->appName : QString();
}

QString SheetViewPresenter::rollbackBundleID() const
{
    return m_model->rollbackJob() ? m_model->rollbackJob()->id : QString();
}

bool SheetViewPresenter::rollbackUndoing() const
{
    return m_model->rollbackJob() && m_model->rollbackJob()->undoing;
}

QString SheetViewPresenter::compactBarTitle() const
{
    return WindowPages::of(m_tab).title;
}

bool SheetViewPresenter::compactBarHasTrailing() const
{
    return m_tab == SheetTab::Apps || m_tab == SheetTab::Updates;
}

// The pill stands for an import whose sheet is closed; it stays after the import until the
// move file is dropped.
bool SheetViewPresenter::showsMovePill() const
{
    // A pending file is not enough: an import that has neither started nor finished gets no pill.
    return m_move->pending() && !m_move->isPresented() && (m_move->isRunning() || m_move->isFinished());
}

bool SheetViewPresenter::showsCompletionToast() const
{
    return m_model->completionNotice().has_value();
}

// Empty both for no notice and for an empty one; showsCompletionToast() tells them apart.
QString SheetViewPresenter::completionNotice() const
{
    return m_model->completionNotice().value_or(QString());
}

bool SheetViewPresenter::completionHasUndo() const
{
    return static_cast<bool>(m_model->completionUndo());
}

bool SheetViewPresenter::showsReport() const
{
    return m_model->reportingRecord().has_value();
}

QString SheetViewPresenter::reportName() const
{
    return m_model->reportingRecord() ? m_model->displayName(m_model->reportingRecord()->app) : QString();
}

void SheetViewPresenter::closeReport()
{
    m_model->setReportingRecord(std::nullopt);
}

bool SheetViewPresenter::isMoveImportPresented() const
{
    return m_move->isPresented() && m_move->pending().has_value();
}

void SheetViewPresenter::closeMoveImport()
{
    m_move->dismiss();
}

// Tested from the topmost sheet down, so the order of the checks is the stacking order. A report
// opened from a detail hides it, and m_detail stays set, so closing the report brings the detail
// back to the front.
SheetViewPresenter::Sheet SheetViewPresenter::frontSheet() const
{
    if (isMoveImportPresented())
        return Sheet::MoveImport;
    if (showsReport())
        return Sheet::Report;
    if (m_detail)
        return Sheet::Detail;
    if (m_showsWhatsNew)
        return Sheet::WhatsNew;
    return Sheet::None;
}

void SheetViewPresenter::refreshSheet()
{
    const Sheet front = frontSheet();
    if (front == m_sheet)
        return;
    m_sheet = front;
    Q_EMIT sheetChanged();
}

void SheetViewPresenter::showUpdate(const QString &id)
{
    setTab(SheetTab::Updates);
    m_model->setHighlightedUpdateID(id);
}

void SheetViewPresenter::dismissPermissionBanner()
{
    m_model->setPermissionRecoveryRequested(false);
}

void SheetViewPresenter::openPermissionSetup()
{
    m_model->requestPermissionRecovery();
}

void SheetViewPresenter::answerResultSharing(bool share)
{
    // The choice is stored before the question is marked as asked, so whatever reacts to the mark
    // already finds the answer in place.
    m_model->setShareUpdateResults(share);
    m_model->setResultSharingAsked(true);
}

void SheetViewPresenter::answerMacUpdaterImport(bool bringOver)
{
    if (!bringOver) {
        m_model->declineMacUpdaterImport();
        return;
    }
    // Held as a copy, so the plan stays whole even if applying it clears the model's offer.
    // Without an offer, a yes does nothing.
    if (const QuillmossModel::OptionalPlan plan = m_model->macUpdaterOffer())
        m_model->applyMacUpdaterImport(*plan);
}

void SheetViewPresenter::undoCompletion()
{
    // Copied out before the dismissal, which may take the model's own action with it. Without an
    // undo, only the notice goes.
    const QuillmossModel::AsyncAction undo = m_model->completionUndo();
    m_model->dismissCompletionNotice();
    if (undo)
        TaskHandle::start([undo](CancelToken) -> QCoro::Task<void> { co_await undo(); });
}

void SheetViewPresenter::dismissCompletion()
{
    m_model->dismissCompletionNotice();
}

void SheetViewPresenter::hoverCompletion(bool inside)
{
    m_model->setNoticeHovered(inside);
}

QCoro::Task<void> SheetViewPresenter::rescan()
{
    // Nothing of the presenter is used after the wait; perform() checks that it still exists just
    // once, before calling this.
    co_await m_model->scan(true, false, false);
}

void SheetViewPresenter::postFocusSearch()
{
    // Calling an empty std::function throws, hence the test. Observers are found by name, so they
    // must use exactly this text.
    if (m_shell.post)
        m_shell.post(QStringLiteral("focusInventorySearch"));
}

} // namespace quillmoss
