#include "app/SettingsWindowParts.h"

#include "app/AppUpdater.h"
#include "app/AppUpdaterControls.h"
#include "app/ApplicationBeep.h"
#include "app/WhatsNewPresenter.h"
#include "model/ModelUtilities.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsWindowPresenter.h"

namespace quillmoss {

namespace {

// The updater's controls for `view`, made once with it; none without an updater with a feed.
SelfUpdateControls *selfUpdateFor(QObject &view, const SheetHost::Stores &stores)
{
    if (auto *made = view.findChild<AppUpdaterControls *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    auto *updater = qobject_cast<AppUpdater *>(stores.updater ? stores.updater() : nullptr);
    if (!updater || !updater->hasFeed())
        return nullptr;
    return new AppUpdaterControls(*updater, &view);
}

} // namespace

SettingsWindowPresenter *makeSettingsWindow(QObject &view, const SheetHost::Stores &stores)
{
    Notifier *notifier = stores.notifier;
    return new SettingsWindowPresenter(
        {.model = stores.model,
         .defaults = stores.defaults,
         .clock = stores.clock,
         .permissionState = notifier ? std::function([notifier] { return notifier->permissionState(); })
                                     : std::function<QCoro::Task<NotificationPermissionState>()>(),
         .activation = stores.activation,
         .selfUpdate = selfUpdateFor(view, stores),
         .reduceMotion = stores.reduceMotion},
        &view);
}

SettingsContentPresenter *makeSettingsContent(QObject &view, const SheetHost::Stores &stores)
{
    static ApplicationBeep beep;
    return new SettingsContentPresenter({.model = stores.model,
                                         .shortcuts = stores.shortcuts,
                                         .beep = beep,
                                         .selfUpdate = selfUpdateFor(view, stores),
                                         .urls = stores.urls,
                                         .websiteRoot = WhatsNewPresenter::builtWebsiteRoot(),
                                         .appVersion = appVersionString()},
                                        &view);
}

} // namespace quillmoss
