#pragma once

#include <QObject>
#include <QString>

#include <chrono>

namespace quillmoss {

class Clipboard;
class Clock;

// A Terminal command the user runs by hand, with a Copy button that reads "Copied" for a
// moment after each click.
class ManualCommandLine : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY commandChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY copiedChanged)

public:
    static constexpr std::chrono::milliseconds copiedFor{1500};

    // Both must outlive it.
    ManualCommandLine(Clipboard &clipboard, Clock &clock, QObject *parent = nullptr);

    QString command() const { return m_command; }
    void setCommand(const QString &command);
    bool copied() const { return m_copied; }
    QString buttonTitle() const;

    // Puts the whole command on the clipboard; the first of the clicks' waits to end resets
    // the title, whether it ran its time or was cancelled.
    Q_INVOKABLE void copy();

Q_SIGNALS:
    void commandChanged();
    void copiedChanged();

private:
    void setCopied(bool copied);

    Clipboard &m_clipboard;
    Clock &m_clock;
    QString m_command;
    bool m_copied = false;
};

} // namespace quillmoss
