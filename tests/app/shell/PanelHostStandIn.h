#pragma once

#include "support/ModelFixture.h"
#include "tools/ToolCenter.h"
#include "tools/ToolShell.h"
#include "ui/menubar/QueueActions.h"

#include <QObject>

#include <memory>

namespace quillmoss::test {

// Asks nothing of a queue: the panel is only looked at.
class IdleQueue final : public QueueActions
{
public:
    void updateApp(const AppRecord &) override {}
    void updateAll() override {}
    void startInstalls() override {}
    bool canCancel(const QString &) const override { return false; }
    void cancelUpdate(const QString &) override {}
    void setAutoUpdatesEnabled(bool) override {}
    void pauseAutoUpdates(PauseLength) override {}
    void resumeAutoUpdates() override {}
    bool isPausedUntilResumed() const override { return false; }
};

// A model with two pending updates.
class PanelWorld : public ModelFixture
{
public:
    PanelWorld();
    void TestBody() override {}
    // The tray panel's presenter over this world, a child of `view`.
    QObject *panelFor(QObject *view);

    std::unique_ptr<QuillmossModel> model = makeModel();
    IdleQueue queue;
    ToolShell toolShell{SystemPaths(systemRoot())};
    ToolCenter tools{toolShell, defaults, clock, *history, SystemPaths(systemRoot())};
};

// Makes the tray panel's presenter over a world of its own, as the sheet host does over the
// app's stores.
class PanelHostStandIn final : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QObject *menuBarPanelFor(QObject *view, QObject *statusItem);

    PanelWorld world;
};

} // namespace quillmoss::test
