#pragma once

#include "tools/ToolManagerID.h"
#include "tools/ToolRisk.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// One outdated command-line tool, as a check finds it and the Tools page shows it.
struct ToolUpdate {
    // What a Homebrew command-line cask row carries beyond a formula row.
    struct CaskTarget {
        // The name the upgrade passes to Homebrew; the plain token when Homebrew gives none.
        QString fullToken;
        // The cask updates itself; false when Homebrew does not say.
        bool autoUpdates = false;

        bool operator==(const CaskTarget &) const = default;
    };

    ToolManagerID manager = ToolManagerID::homebrew;
    // The formula, package or uv tool name, or the cask token of a cask row.
    QString name = {};
    QString installed = {};
    QString latest = {};
    std::optional<QString> summary = {};
    std::optional<ToolRisk> risk = {};
    // For a formula installed only as a dependency: the formulae installed on request that
    // need it, sorted.
    QStringList neededBy = {};
    // Present exactly when the row is a Homebrew command-line cask.
    std::optional<CaskTarget> cask = {};

    // The row's identity, the key of its state and the item of its history entries:
    // "homebrew:wget", "npm:typescript", "homebrew:cask:foo". Derived, never stored.
    QString id() const;

    bool operator==(const ToolUpdate &) const = default;
};

} // namespace quillmoss
