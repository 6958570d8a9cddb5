#pragma once

#include "RecordingPresence.h"
#include "RecordingShellApplication.h"

#include "app/AppDelegate.h"
#include "platform/PropertyValue.h"
#include "support/InMemoryUserDefaults.h"

#include <QString>
#include <QWindow>

#include <memory>

namespace quillmoss::test {

// A delegate over in-memory settings, a recording presence and application, and real windows.
struct DelegateWorld {
    explicit DelegateWorld(PropertyValue::Dictionary settings = {}, bool trayAvailable = true)
        : defaults(std::move(settings))
        , application(trayAvailable)
    {}

    // Shown, as the app's windows are when the rules meet them.
    static std::unique_ptr<QWindow> shownWindow(const QString &title)
    {
        auto window = std::make_unique<QWindow>();
        window->setTitle(title);
        window->resize(320, 200);
        window->show();
        return window;
    }

    InMemoryUserDefaults defaults;
    RecordingPresence presence;
    RecordingShellApplication application;
    AppDelegate delegate{defaults, presence, application};
};

} // namespace quillmoss::test
