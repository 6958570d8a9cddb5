#pragma once

#include "platform/WindowList.h"

namespace quillmoss::test {

// A window server whose windows the test lays out; `readable` false makes the list unreadable.
class FakeWindowList final : public WindowList
{
public:
    QList<Window> windows;
    bool readable = true;

    std::optional<QList<Window>> onScreenWindows(const QList<pid_t> &owners) const override
    {
        if (!readable)
            return std::nullopt;
        QList<Window> owned;
        for (const Window &window : windows) {
            if (owners.contains(window.owner))
                owned.append(window);
        }
        return owned;
    }
};

} // namespace quillmoss::test
