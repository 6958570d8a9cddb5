#include "app/ShellApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace quillmoss {

namespace {

class QtShellApplication final : public ShellApplication
{
public:
    explicit QtShellApplication(std::function<bool()> trayAvailable)
        : m_trayAvailable(std::move(trayAvailable))
    {}

    QWindow *keyWindow() const override { return QGuiApplication::focusWindow(); }
    void quit() override { QCoreApplication::quit(); }

    void orderOut(QWindow *window) override
    {
        if (!window || !window->isVisible())
            return;
        if (!m_trayAvailable || m_trayAvailable())
            window->hide();
        else
            window->showMinimized();
    }

private:
    std::function<bool()> m_trayAvailable;
};

} // namespace

std::unique_ptr<ShellApplication> ShellApplication::qt(std::function<bool()> trayAvailable)
{
    return std::make_unique<QtShellApplication>(std::move(trayAvailable));
}

} // namespace quillmoss
