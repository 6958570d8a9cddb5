/*
 * Wires the tray panel's presenter to the app's stores and to a new set of queue actions, and
 * gives it three callbacks for leaving the panel. The callbacks hold no delegate: each looks up
 * the shared one when it runs, so a panel built before the delegate exists still works once it
 * does.
 */
#include "app/MenuBarPanelParts.h"

#include "app/AppDelegate.h"
#include "ui/menubar/MenuBarPanelPresenter.h"
#include "ui/menubar/UpdateQueueActions.h"

#include <QMetaObject>
#include <QPointer>

namespace quillmoss {

QObject *makeMenuBarPanel(QObject &view, QObject *statusItem, const SheetHost::Stores &stores)
{
    // The presenter is the actions' child, so it is gone before what it calls.
    auto *actions = new UpdateQueueActions(stores.queue, &view);
    // Tracked weakly because the presenter may outlive the status item.
    const QPointer<QObject> item(statusItem);
    return new MenuBarPanelPresenter({.model = stores.model,
                                      .history = stores.history,
                                      .tools = stores.tools,
                                      .clock = stores.clock,
                                      .queue = *actions,
                                      .openSheet =
                                          [item] {
                                              // Decided at each call: a status item destroyed
                                              // since reads as null, so the request goes to the
                                              // delegate.
                                              if (item) {
                                                  // Looked up by name at run time, so renaming the
                                                  // item's openSheet breaks this without a compile
                                                  // error.
                                                  QMetaObject::invokeMethod(item.data(), "openSheet");
                                              } else if (AppDelegate *delegate = AppDelegate::shared()) {
                                                  delegate->showSheet();
                                              }
                                          },
                                      .openSettings =
                                          [] {
                                              AppDelegate *delegate = AppDelegate::shared();
                                              // With no delegate or no settings action the request
                                              // is dropped.
                                              if (delegate && delegate->openSettingsAction())
                                                  delegate->openSettingsAction()();
                                          },
                                      .terminate =
                                          [] {
                                              if (AppDelegate *delegate = AppDelegate::shared())
                                                  delegate->terminate();
                                          }},
                                     actions);
}

} // namespace quillmoss
