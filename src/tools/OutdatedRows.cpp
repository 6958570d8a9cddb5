#include "tools/OutdatedRows.h"

#include "core/VersionText.h"
#include "tools/MajorUpgrade.h"
#include "tools/ToolNameOrder.h"
#include "tools/UvToolParser.h"

#include <algorithm>

namespace quillmoss {

namespace {

std::optional<ToolRisk> majorOrNone(const QString &installed, const QString &latest, int year)
{
    return isMajorUpgrade(installed, latest, year) ? std::optional(ToolRisk::major) : std::nullopt;
}

// The formulae installed on request that need `dependency` at run time, in the plain order of
// their names (not the user's language: the list reads the same everywhere).
QStringList neededBy(const QString &dependency, const QHash<QString, BrewFormulaParser::Info> &facts)
{
    QStringList names;
    for (auto entry = facts.cbegin(); entry != facts.cend(); ++entry) {
        if (entry->onRequest && entry->runtimeDependencies.contains(dependency))
            names.append(entry.key());
    }
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return VersionText::compareScalars(a, b) < 0; });
    return names;
}

bool holdsBack(const QString &requirement)
{
    return requirement.contains(u"==") || requirement.contains(u'<') || requirement.contains(u"~=");
}

} // namespace

QList<ToolUpdate> formulaUpdates(const QList<BrewFormulaParser::Outdated> &outdated,
                                 const QHash<QString, BrewFormulaParser::Info> &facts, int year)
{
    QList<ToolUpdate> rows;
    for (const BrewFormulaParser::Outdated &formula : outdated) {
        if (!formula.pinned)
            rows.append(formulaUpdate(formula, facts, year));
    }
    sortByName(rows);
    return rows;
}

ToolUpdate formulaUpdate(const BrewFormulaParser::Outdated &outdated,
                         const QHash<QString, BrewFormulaParser::Info> &facts, int year)
{
    ToolUpdate row;
    row.manager = ToolManagerID::homebrew;
    row.name = outdated.name;
    row.installed = outdated.installed;
    row.latest = outdated.latest;
    const auto found = facts.constFind(outdated.name);
    if (found != facts.cend()) {
        row.summary = found->summary;
        if (!found->onRequest) {
            row.risk = ToolRisk::dependency;
            row.neededBy = neededBy(found->fullName.value_or(outdated.name), facts);
            return row;
        }
    }
    row.risk = majorOrNone(outdated.installed, outdated.latest, year);
    if (!row.risk && found != facts.cend() && found->isService)
        row.risk = ToolRisk::service;
    return row;
}

QList<ToolUpdate> caskUpdates(const QList<BrewCaskParser::Outdated> &outdated,
                              const QHash<QString, BrewCaskParser::Info> &facts, int year)
{
    QList<ToolUpdate> rows;
    for (const BrewCaskParser::Outdated &cask : outdated) {
        const auto found = facts.constFind(cask.token);
        if (cask.pinned || found == facts.cend())
            continue;
        ToolUpdate row;
        row.manager = ToolManagerID::homebrew;
        row.name = cask.token;
        row.installed = cask.installed;
        row.latest = cask.latest;
        row.summary = found->summary;
        row.risk = majorOrNone(cask.installed, cask.latest, year);
        row.cask = ToolUpdate::CaskTarget{found->fullToken, found->autoUpdates};
        rows.append(std::move(row));
    }
    sortByName(rows);
    return rows;
}

QList<ToolUpdate> homebrewUpdates(const QList<BrewFormulaParser::Outdated> &outdated,
                                  const QHash<QString, BrewFormulaParser::Info> &facts, QList<ToolUpdate> caskRows,
                                  int year)
{
    QList<ToolUpdate> rows = formulaUpdates(outdated, facts, year);
    rows.append(std::move(caskRows));
    sortByName(rows);
    return rows;
}

QList<ToolUpdate> uvToolUpdates(QStringView text, int year)
{
    QList<ToolUpdate> rows;
    for (const UvToolParser::Tool &tool : UvToolParser::parse(text)) {
        if (!tool.latest || *tool.latest == tool.installed)
            continue;
        if (tool.requirement && holdsBack(*tool.requirement))
            continue;
        ToolUpdate row;
        row.manager = ToolManagerID::uv;
        row.name = tool.name;
        row.installed = tool.installed;
        row.latest = *tool.latest;
        row.risk = majorOrNone(tool.installed, *tool.latest, year);
        rows.append(std::move(row));
    }
    sortByName(rows);
    return rows;
}

} // namespace quillmoss
