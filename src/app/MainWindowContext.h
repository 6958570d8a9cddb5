#pragma once

#include "app/MenuCommands.h"
#include "app/OnboardingState.h"
#include "platform/AppActivation.h"
#include "scan/Notifier.h"
#include "ui/window/WindowContext.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class SelfUpdatesOnDemand;

// The main window's context as the app makes it: what the window's views are built over, and
// what only the app's own views read beside it. The updater is made the first time it is read.
class MainWindowContext final : public quillmoss::WindowContext
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(quillmoss::OnboardingState *onboarding READ onboarding CONSTANT)
    Q_PROPERTY(quillmoss::MenuCommands *commands READ commands CONSTANT)
    Q_PROPERTY(quillmoss::Notifier *notifier READ notifier CONSTANT)
    Q_PROPERTY(quillmoss::AppActivation *activation READ activation CONSTANT)
public:
    // What the window is built over, and beside it what only the app's views read; whatever
    // the pointers point at must outlive the context, and a null pointer is a part they go
    // without.
    struct Parts {
        WindowContext::Parts window;
        // Makes the program's updater on demand; none where no updater runs.
        SelfUpdatesOnDemand *updates = nullptr;
        OnboardingState *onboarding = nullptr;
        MenuCommands *commands = nullptr;
        Notifier *notifier = nullptr;
        AppActivation *activation = nullptr;
    };

    explicit MainWindowContext(Parts parts, QObject *parent = nullptr);

    // The program's updater, made on this first read; none where no updater runs.
    SelfUpdater *updater() const override;
    OnboardingState *onboarding() const { return m_onboarding; }
    MenuCommands *commands() const { return m_commands; }
    Notifier *notifier() const { return m_notifier; }
    AppActivation *activation() const { return m_activation; }

private:
    SelfUpdatesOnDemand *m_updates;
    OnboardingState *m_onboarding;
    MenuCommands *m_commands;
    Notifier *m_notifier;
    AppActivation *m_activation;
};

} // namespace quillmoss
