#include "backups/BeforeUpdateOutcomes.h"

#include <mutex>

namespace quillmoss::DataBackup {

namespace {

struct Table {
    std::mutex mutex;
    QHash<QString, Outcome> entries;
};

Table &table()
{
    static Table shared;
    return shared;
}

bool isProblem(Outcome::Case value)
{
    switch (value) {
    case Outcome::Case::tooLarge:
    case Outcome::Case::appOpen:
    case Outcome::Case::lowSpace:
    case Outcome::Case::driveMissing:
    case Outcome::Case::failed:
        return true;
    case Outcome::Case::saved:
    case Outcome::Case::unchanged:
    case Outcome::Case::nothing:
        return false;
    }
    return false;
}

} // namespace

void noteBeforeUpdateOutcome(const Outcome &outcome, const QString &bundleID)
{
    Table &outcomes = table();
    std::lock_guard guard(outcomes.mutex);
    if (isProblem(outcome.value))
        outcomes.entries.insert(bundleID, outcome);
    else
        outcomes.entries.remove(bundleID);
}

std::optional<Outcome> takeBeforeUpdateOutcome(const QString &bundleID)
{
    Table &outcomes = table();
    std::lock_guard guard(outcomes.mutex);
    const auto found = outcomes.entries.find(bundleID);
    if (found == outcomes.entries.end())
        return std::nullopt;
    Outcome taken = std::move(*found);
    outcomes.entries.erase(found);
    return taken;
}

QHash<QString, Outcome> beforeUpdateOutcomes()
{
    Table &outcomes = table();
    std::lock_guard guard(outcomes.mutex);
    return outcomes.entries;
}

} // namespace quillmoss::DataBackup
