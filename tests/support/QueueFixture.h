#pragma once

#include "download/DownloadLedger.h"
#include "download/UpdateSpace.h"
#include "queue/JobOutcome.h"
#include "queue/JobResultApply.h"
#include "queue/UpdateQueue.h"
#include "support/ModelFixture.h"
#include "support/ScriptedInstaller.h"

#include <memory>

namespace quillmoss::test {

// ModelFixture's model with the real update queue over it, whose installs a script answers;
// nothing here reaches a desktop of its own.
class QueueFixture : public ModelFixture
{
protected:
    std::unique_ptr<QuillmossModel> model = makeModel();
    ScriptedInstaller installer{clock, scanner};
    UpdateSpace space;
    DownloadLedger ledger;
    JobOutcome outcome{*model, scanner, ledger};
    JobResultApply apply{
        *model,
        JobResultApply::Services{
            .history = *history, .space = space, .clock = clock, .reportResult = {}, .requestPermissionRecovery = {}}};
    std::unique_ptr<UpdateQueue> queue = std::make_unique<UpdateQueue>(
        *model, installer, scanner, clock,
        UpdateQueue::RunParts{
            .defaults = defaults, .physicalMemory = 0, .outcome = outcome, .apply = apply, .ledger = ledger});
};

} // namespace quillmoss::test
