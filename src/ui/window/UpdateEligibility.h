#pragma once

#include "records/AppRecord.h"
#include "records/QueueRows.h"
#include "records/StoreTool.h"

#include <QList>

namespace quillmoss {

// Which pending updates the window lets the user pick and install. The three answers share
// one test, so the header's button, the select-all action and a row's checkbox never disagree
// about an update; they differ only in whether a running job hides it.
namespace UpdateEligibility {

// The program installs the update itself, and doing so would not hand a copy installed
// another way over to Homebrew behind the user's back (that asks a question first).
// `storeTool`: the App Store tool ships with the program.
bool isSelectable(const AppRecord &record, bool storeTool = hasStoreTool());

// The selectable updates of `pending` without a job that has not finished, in order: what
// the window preselects and the header's button installs.
QList<AppRecord> installableUpdates(const QList<AppRecord> &pending, const QList<UpdateJob> &jobs,
                                    bool storeTool = hasStoreTool());

// The selectable updates of `pending`, in order, running ones kept: asking to select all
// while one installs still selects it.
QList<AppRecord> selectAllUpdates(const QList<AppRecord> &pending);

} // namespace UpdateEligibility

} // namespace quillmoss
