#pragma once

#include "CountingBeep.h"
#include "PageWindowFixture.h"

#include "app/SettingsContext.h"
#include "ui/menubar/UpdateQueueActions.h"

#include <memory>

namespace quillmoss::test {

// The Settings window's content over the fixture's objects, with its context built as the app
// builds its own.
class SettingsWindowFixture : public PageWindowFixture
{
protected:
    // The parts of the context as the app hands them over; `canSend`: with the fixture's HTTP
    // client and file chooser, which the support form sends and attaches through.
    SettingsContext::Parts settingsParts(bool canSend = true)
    {
        return SettingsContext::Parts{.model = *model,
                                      .defaults = defaults,
                                      .clock = clock,
                                      .shortcuts = shortcuts,
                                      .tools = tools,
                                      .move = move,
                                      .history = *history,
                                      .queueActions = queueActions,
                                      .beep = beep,
                                      .shell = shellActions,
                                      .backupState = backupState,
                                      .http = canSend ? &http : nullptr,
                                      .chooser = canSend ? &chooser : nullptr,
                                      .foundation = &harness.foundation};
    }

    // The context anew, over the parts given or the fixture's (see above).
    SettingsContext &settingsContext(bool canSend = true) { return settingsContext(settingsParts(canSend)); }
    SettingsContext &settingsContext(const SettingsContext::Parts &parts)
    {
        settings = std::make_unique<SettingsContext>(parts);
        return *settings;
    }

    // The Settings window's content as the app makes it, over a context anew (see above).
    std::unique_ptr<QQuickItem> settingsContent(bool canSend = true) { return settingsContent(settingsParts(canSend)); }
    std::unique_ptr<QQuickItem> settingsContent(const SettingsContext::Parts &parts)
    {
        QQmlComponent component(&harness.engine, QUrl(QStringLiteral("qrc:/qt/qml/Quillmoss/App/SettingsContent.qml")));
        return FoundationHarness::createItem(
            component, {{QStringLiteral("model"), QVariant::fromValue<QObject *>(model.get())},
                        {QStringLiteral("shortcuts"), QVariant::fromValue<QObject *>(&shortcuts)},
                        {QStringLiteral("context"), QVariant::fromValue<QObject *>(&settingsContext(parts))}});
    }

    UpdateQueueActions queueActions{*queue};
    CountingBeep beep;
    std::unique_ptr<SettingsContext> settings;
};

} // namespace quillmoss::test
