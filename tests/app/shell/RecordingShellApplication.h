#pragma once

#include "app/ShellApplication.h"

#include <QList>
#include <QPointer>
#include <QWindow>

#include <memory>

namespace quillmoss::test {

// Counts quits instead of leaving a loop; ordering out is the program's own, with or without a
// system tray.
class RecordingShellApplication final : public ShellApplication
{
public:
    explicit RecordingShellApplication(bool trayAvailable = true)
        : m_windows(ShellApplication::qt([trayAvailable] { return trayAvailable; }))
    {}

    QWindow *keyWindow() const override { return key; }
    void quit() override { ++quits; }
    void orderOut(QWindow *window) override
    {
        orderedOut.append(window);
        m_windows->orderOut(window);
    }

    QPointer<QWindow> key;
    int quits = 0;
    QList<QPointer<QWindow>> orderedOut;

private:
    std::unique_ptr<ShellApplication> m_windows;
};

} // namespace quillmoss::test
