#pragma once

#include "InspectArguments.h"

#include "core/Result.h"
#include "platform/SystemFacts.h"

#include <QString>
#include <QStringList>

#include <optional>

// The Mac an inspector command looks at, as its options name it: --system-root DIR, --home DIR,
// --mac-version V and one of --arm64 / --intel.
struct MacOptions {
    std::optional<QString> systemRoot; // absolute
    std::optional<QString> home;       // absolute
    quillmoss::SystemFacts facts = quillmoss::SystemFacts::fromEnvironment();
    // Those of the command's own flags (options without a value) that were given.
    QStringList flags;
};

// Reads `arguments`, accepting `ownFlags` beside the Mac's options.
quillmoss::Result<MacOptions, WrongArguments> parseMacOptions(const QStringList &arguments,
                                                              const QStringList &ownFlags = {});

// The options of a command that looks at either the sample Mac (--sample) or the Mac under
// --system-root and --home, with --mac-version and --arm64 / --intel beside them.
quillmoss::Result<MacOptions, WrongArguments> parseSampleOrMacOptions(const QStringList &arguments);
