#include "app/SettingsWindowParts.h"

#include "app/AppUpdater.h"
#include "app/AppUpdaterControls.h"
#include "app/ApplicationBeep.h"
#include "app/WhatsNewPresenter.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "ui/settings/SettingsContentPresenter.h"
#include "ui/settings/SettingsWindowPresenter.h"
#include "ui/settings/SupportFeedbackPresenter.h"
#include "ui/settings/SupportPost.h"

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

SupportFeedbackPresenter *makeSupportForm(QObject &form, const SheetHost::Stores &stores)
{
    if (!stores.http || !stores.chooser)
        return nullptr;
    QuillmossModel *model = &stores.model;
    return new SupportFeedbackPresenter({.post = SupportPost(*stores.http, SupportPost::configuredEndpoint()),
                                         .chooser = *stores.chooser,
                                         .appVersion = appVersionString(),
                                         .locale = [model] { return model->appLocale(); }},
                                        &form);
}

} // namespace quillmoss
