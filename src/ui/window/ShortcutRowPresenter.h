#pragma once

#include "ui/window/ShortcutAction.h"
#include "ui/window/ShortcutBinding.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QKeyEvent;

namespace quillmoss {

class Beep;
class ShortcutCenter;

// One action's line in the shortcut settings: its title, the note naming the action that
// already holds the last refused combination, and the recording field's state. The note stays
// until a later capture in the same row succeeds. Main thread.
class ShortcutRowPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings for each action")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString conflictNote READ conflictNote NOTIFY conflictChanged)
    Q_PROPERTY(QString displayText READ displayText NOTIFY bindingChanged)
    Q_PROPERTY(bool recording READ recording WRITE setRecording NOTIFY recordingChanged)
public:
    // `shortcuts` and `beep` must outlive it.
    ShortcutRowPresenter(ShortcutAction action, ShortcutCenter &shortcuts, Beep &beep, QObject *parent = nullptr);

    ShortcutAction action() const { return m_action; }
    QString title() const { return shortcutTitle(m_action); }
    std::optional<ShortcutAction> conflict() const { return m_conflict; }
    QString conflictNote() const;
    QString displayText() const;
    bool recording() const { return m_recording; }
    // Losing focus ends recording this way too: with no change.
    void setRecording(bool recording);

    // A key pressed while recording; answers whether the key was taken by the field (always,
    // while recording, so no other shortcut acts on it).
    bool handleKey(const QKeyEvent &event);
    // Offers the captured binding to the store: refused, it names the holder; accepted, it
    // confirms with a toast.
    void commit(const ShortcutBinding &binding);

Q_SIGNALS:
    void conflictChanged();
    void bindingChanged();
    void recordingChanged();

private:
    ShortcutAction m_action;
    ShortcutCenter &m_shortcuts;
    Beep &m_beep;
    std::optional<ShortcutAction> m_conflict;
    bool m_recording = false;
};

} // namespace quillmoss
