/*
 * Fills a shortcut store with one row per action, then puts the sample's model into the state
 * where both questions are open. The constructor runs in a fixed order: the store first, since the
 * rows are built on it, then the rows with their commits, then the questions. The question
 * presenter is created last, and isReady() tests that pointer, so it turns true once all the rest
 * is in place.
 */
#include "GalleryShortcuts.h"

#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "ui/window/ShortcutRowPresenter.h"

using namespace quillmoss;

namespace {

const ShortcutAction allActions[] = {
    ShortcutAction::toggleAppearance,
    ShortcutAction::checkUpdates,
    ShortcutAction::refreshInventory,
    ShortcutAction::updateSelected,
    ShortcutAction::showApps,
    ShortcutAction::showUpdates,
    ShortcutAction::showIgnored,
    ShortcutAction::showTools,
    ShortcutAction::showHistory,
    ShortcutAction::showBackups,
    ShortcutAction::openSettings,
    ShortcutAction::focusSearch,
    ShortcutAction::openSelectedDetails,
    ShortcutAction::toggleSelectedIgnored,
    ShortcutAction::selectAllUpdates,
    ShortcutAction::clearSelection,
};

} // namespace

GalleryShortcuts::GalleryShortcuts()
{
    if (!m_mac.isReady())
        return;
    m_shortcuts =
        std::make_unique<ShortcutCenter>(*m_mac.wiring().platform().defaults, m_mac.wiring().platform().clock);
    makeRows();
    askQuestions();
}

GalleryShortcuts::~GalleryShortcuts() = default;

void GalleryShortcuts::makeRows()
{
    for (const ShortcutAction action : allActions) {
        // The parent owns the row; the list holds plain pointers.
        auto *row = new ShortcutRowPresenter(action, *m_shortcuts, m_beep, this);
        m_rows.append(QVariant::fromValue<QObject *>(row));
        // This combination already belongs to checkUpdates, so the commit is refused and the row
        // names that holder.
        if (action == ShortcutAction::refreshInventory)
            row->commit(defaultBinding(ShortcutAction::checkUpdates));
        // Command-Option-B is accepted, and that raises the toast whose text is read after the
        // loop.
        if (action == ShortcutAction::showBackups)
            row->commit(
                {QStringLiteral("b"), ShortcutModifiers{ShortcutModifiers::command | ShortcutModifiers::option}});
        if (action == ShortcutAction::selectAllUpdates)
            row->setRecording(true);
    }
    // Kept here because the store's own toast goes away; showToast() puts this text back.
    m_toast = m_shortcuts->toastMessage();
}

// Three open apps to quit, and the first of them again as a copy to take over.
void GalleryShortcuts::askQuestions()
{
    QuillmossModel &model = m_mac.wiring().model();
    const QList<AppRecord> records = model.records();
    // With fewer than three records, mid() returns those there are.
    model.setQuitQuestion(records.mid(0, 3));
    if (!records.isEmpty())
        model.setTakeOverQuestion(records.first());
    m_questions = new QuestionPresenter(model, m_mac.wiring().queue(), this);
}

void GalleryShortcuts::showToast()
{
    m_shortcuts->showToast(m_toast);
}
