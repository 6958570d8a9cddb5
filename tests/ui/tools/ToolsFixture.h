#pragma once

#include "FoundationHarness.h"
#include "support/ModelFixture.h"
#include "tools/ToolCenterHarness.h"

#include <QSet>
#include <QStringList>

#include <initializer_list>
#include <memory>

namespace quillmoss::test {

// A real model beside a real tool center over the stand-in managers, as the app holds them;
// the tests set the center's fields as a check or a run would leave them.
class ToolsFixture : public ModelFixture
{
protected:
    // Turns on exactly these managers, each ready with no rows, without checking anything.
    void turnOn(std::initializer_list<ToolManagerID> managers)
    {
        ToolCenter::ManagerSet on(managers.begin(), managers.end());
        ToolCenter::States states = center().states();
        for (ToolManagerID manager : on)
            states[manager] = {ToolCenter::ManagerState::Kind::ready};
        center().setStates(states);
        center().setEnabledIDs(on);
    }

    void list(ToolManagerID manager, const QList<ToolUpdate> &rows)
    {
        ToolCenter::Updates updates = center().updates();
        updates[manager] = rows;
        center().setUpdates(updates);
    }

    void setManagerState(ToolManagerID manager, ToolCenter::ManagerState state)
    {
        ToolCenter::States states = center().states();
        states[manager] = state;
        center().setStates(states);
    }

    void setRowState(const QString &id, ToolCenter::RowState state)
    {
        ToolCenter::RowStates states = center().rowStates();
        states[id] = state;
        center().setRowStates(states);
    }

    void select(const QStringList &ids) { center().setSelection({ids.cbegin(), ids.cend()}); }

    // An app update that has not finished.
    void appUpdateRuns()
    {
        model->setJobs({UpdateJob{QStringLiteral("a"), QStringLiteral("A"), 0, 0, LoaderCellState::downloading}});
    }

    // Names of npm rows "a", "b", ... at 1.0 → 2.0.
    static QList<ToolUpdate> npmRows(const QStringList &names)
    {
        QList<ToolUpdate> rows;
        for (const QString &name : names)
            rows.append(toolRow(ToolManagerID::npm, name.toUtf8().constData(), "1.0", "2.0"));
        return rows;
    }

    ToolCenter &center() { return tools.center; }

    // Installs the app's translator, with the catalogue's plural forms, over its own defaults.
    FoundationHarness ui{{{QStringLiteral("appLanguage"), PropertyValue(QStringLiteral("en"))}}};
    std::unique_ptr<QuillmossModel> model = makeModel();
    ToolCenterHarness tools;
};

} // namespace quillmoss::test
