#pragma once

#include "tools/BrewCaskParser.h"
#include "tools/BrewFormulaParser.h"
#include "tools/ToolUpdate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace quillmoss {

// The rows of the Tools page made of what the managers list as outdated. `year` is the year in
// which majors are judged (isMajorUpgrade).

// The outdated formulae that are not pinned, in name order, tagged with the help of the facts
// of the installed formulae.
QList<ToolUpdate> formulaUpdates(const QList<BrewFormulaParser::Outdated> &outdated,
                                 const QHash<QString, BrewFormulaParser::Info> &facts, int year);
// One formula's row. A formula installed only as a dependency is tagged so whatever its
// versions, and names the formulae installed on request that need it; otherwise a major
// update wins over a background service.
ToolUpdate formulaUpdate(const BrewFormulaParser::Outdated &outdated,
                         const QHash<QString, BrewFormulaParser::Info> &facts, int year);

// The outdated casks that are not pinned and are installed command-line casks (those with
// facts), in name order.
QList<ToolUpdate> caskUpdates(const QList<BrewCaskParser::Outdated> &outdated,
                              const QHash<QString, BrewCaskParser::Info> &facts, int year);

// The Homebrew listing: the formula rows and the cask rows together, in name order, so that
// casks and formulae interleave.
QList<ToolUpdate> homebrewUpdates(const QList<BrewFormulaParser::Outdated> &outdated,
                                  const QHash<QString, BrewFormulaParser::Info> &facts, QList<ToolUpdate> caskRows,
                                  int year);

// uv's outdated listing (`uv tool list --outdated --show-version-specifiers`): the tools with a
// newer version whose requirement lets them have it, in name order. A requirement with "==",
// "<" or "~=" holds a tool back; one that only sets a lower bound or leaves out single versions
// does not.
QList<ToolUpdate> uvToolUpdates(QStringView text, int year);

} // namespace quillmoss
