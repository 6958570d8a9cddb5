#pragma once

#include <QObject>

#include <optional>

namespace quillmoss {

class LauncherBadge;

// The program's icon in the launcher: the number of updates that wait as its badge, the
// progress of running installs as a bar. Tells the launcher only when what it shows changes.
// Main thread only.
class DockTile : public QObject
{
    Q_OBJECT

public:
    struct State {
        int waiting = 0;
        // 0 to 1; absent when nothing runs.
        std::optional<double> progress;

        friend bool operator==(const State &, const State &) = default;
    };

    // `badge` must outlive the tile.
    explicit DockTile(LauncherBadge &badge);

    // No badge below 1, no bar without a progress; a progress outside 0...1 shows as its
    // nearest end.
    void update(int waiting, std::optional<double> progress);

private:
    LauncherBadge &m_badge;
    std::optional<State> m_shown;
};

} // namespace quillmoss
