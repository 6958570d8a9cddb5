/*
 * Takes a row's key presses while it records, has KeyCapture sort them, and offers a finished
 * combination to the shared store. The store's answer becomes either the conflict note or a
 * confirming toast.
 */
#include "ShortcutRowPresenter.h"

#include "records/AppLanguage.h"
#include "ui/window/Beep.h"
#include "ui/window/KeyCapture.h"
#include "ui/window/ShortcutCenter.h"

namespace quillmoss {

ShortcutRowPresenter::ShortcutRowPresenter(ShortcutAction action, ShortcutCenter &shortcuts, Beep &beep,
                                           QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_shortcuts(shortcuts)
    , m_beep(beep)
{
    // The store's signal names no action, so a change to another action's binding also makes this
    // row read its text again.
    connect(&m_shortcuts, &ShortcutCenter::bindingsChanged, this, &ShortcutRowPresenter::bindingChanged);
}

QString ShortcutRowPresenter::conflictNote() const
{
    if (!m_conflict)
        return {};
    return localizedInAppLanguage("Already used by %1").arg(shortcutTitle(*m_conflict));
}

QString ShortcutRowPresenter::displayText() const
{
    // Read from the store each time, so a refused combination never shows here.
    return m_shortcuts.binding(m_action).displayText();
}

void ShortcutRowPresenter::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    Q_EMIT recordingChanged();
}

bool ShortcutRowPresenter::handleKey(const QKeyEvent &event)
{
    if (!m_recording)
        return false;
    const KeyCapture capture = KeyCapture::translate(event);
    switch (capture.kind) {
    case KeyCapture::Kind::Cancel:
        setRecording(false);
        break;
    // Recording goes on after an ignored key and after a beep; only a cancel or a complete binding
    // ends it.
    case KeyCapture::Kind::Ignore:
        break;
    case KeyCapture::Kind::Beep:
        m_beep.play();
        break;
    case KeyCapture::Kind::Binding:
        // Recording ends before the store decides, so after a refusal the user must start it again
        // to try another combination.
        setRecording(false);
        commit(capture.binding);
        break;
    }
    return true;
}

void ShortcutRowPresenter::commit(const ShortcutBinding &binding)
{
    const std::optional<ShortcutAction> holder = m_shortcuts.setBinding(binding, m_action);
    // An accepted binding has no holder, which clears an earlier note; being refused twice by the
    // same action sends no second signal.
    if (m_conflict != holder) {
        m_conflict = holder;
        Q_EMIT conflictChanged();
    }
    if (holder)
        return;
    m_shortcuts.showToast(localizedInAppLanguage("%1 set to %2").arg(shortcutTitle(m_action), binding.displayText()));
}

} // namespace quillmoss
