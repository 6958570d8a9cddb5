#include "scan/DockTile.h"

#include "platform/LauncherBadge.h"

namespace quillmoss {

DockTile::DockTile(LauncherBadge &badge)
    : m_badge(badge)
{}

void DockTile::update(int waiting, std::optional<double> progress)
{
    const State state{waiting, progress};
    if (m_shown == state)
        return;
    m_shown = state;
    LauncherBadge::Entry entry;
    entry.countVisible = waiting >= 1;
    entry.count = entry.countVisible ? waiting : 0;
    entry.progressVisible = progress.has_value();
    // Written so that a NaN shows as an empty bar.
    entry.progress = progress ? (*progress > 1 ? 1.0 : *progress > 0 ? *progress : 0.0) : 0.0;
    m_badge.show(entry);
}

} // namespace quillmoss
