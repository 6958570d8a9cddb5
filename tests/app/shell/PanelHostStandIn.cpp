/*
 * Seeds a model with two records, "notes" and "atlas", puts it straight into the ready phase, and
 * builds menu bar presenters over it. Each call through the host makes a new presenter, but all of
 * them share the one world the host owns.
 */
#include "PanelHostStandIn.h"

#include "ui/menubar/MenuBarPanelPresenter.h"

namespace quillmoss::test {

PanelWorld::PanelWorld()
{
    defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en"));
    listRecords(*model, {makeRecord(QStringLiteral("notes"), QStringLiteral("2.0")),
                         makeRecord(QStringLiteral("atlas"), QStringLiteral("3.0"))});
    model->setPhase(QuillmossModel::Phase::ready);
}

QObject *PanelWorld::panelFor(QObject *view)
{
    // Nothing stands behind the sheet, settings and quit callbacks, so they stay empty.
    return new MenuBarPanelPresenter({.model = *model,
                                      .history = *history,
                                      .tools = tools,
                                      .clock = clock,
                                      .queue = queue,
                                      .openSheet = {},
                                      .openSettings = {},
                                      .terminate = {}},
                                     view);
}

QObject *PanelHostStandIn::menuBarPanelFor(QObject *view, QObject *)
{
    return world.panelFor(view);
}

} // namespace quillmoss::test
