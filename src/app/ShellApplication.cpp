/*
 * Acts on the running QGuiApplication. Putting a window away has three outcomes, chosen by two
 * probes: hidden with a tray, minimised without one, or hidden with a single log line when neither
 * is available.
 */
#include "app/ShellApplication.h"

#include "app/AppLog.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

namespace quillmoss {

namespace {

class QtShellApplication final : public ShellApplication
{
public:
    QtShellApplication(std::function<bool()> trayAvailable, std::function<bool()> minimisable)
        : m_trayAvailable(std::move(trayAvailable))
        , m_minimisable(std::move(minimisable))
    {}

    QWindow *keyWindow() const override { return QGuiApplication::focusWindow(); }
    void quit() override { QCoreApplication::quit(); }

    void orderOut(QWindow *window) override
    {
        // A window that is already hidden is left alone, since showMinimized would make it visible
        // again in minimised form.
        if (!window || !window->isVisible())
            return;
        // An empty function counts as yes. The probe is asked on each call, so a tray that comes
        // or goes while the program runs changes what happens next.
        if (!m_trayAvailable || m_trayAvailable()) {
            window->hide();
        } else if (!m_minimisable || m_minimisable()) {
            window->showMinimized();
        } else {
            // Minimising would leave the window where it is, and the command would seem to do nothing.
            if (!m_toldWhereItWent) {
                qCInfo(lcApp) << "no tray and no window manager to put the window in: it is hidden, and starting "
                                 "the program again brings it back";
                m_toldWhereItWent = true;
            }
            window->hide();
        }
    }

private:
    std::function<bool()> m_trayAvailable;
    std::function<bool()> m_minimisable;
    bool m_toldWhereItWent = false;
};

} // namespace

std::unique_ptr<ShellApplication> ShellApplication::qt(std::function<bool()> trayAvailable,
                                                       std::function<bool()> minimisable)
{
    return std::make_unique<QtShellApplication>(std::move(trayAvailable), std::move(minimisable));
}

} // namespace quillmoss
