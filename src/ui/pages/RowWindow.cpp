/*
 * Moves the limit on built rows, which may exceed the list's length because it starts at a full
 * page.
 */
#include "ui/pages/RowWindow.h"

#include <algorithm>

namespace quillmoss {

void RowWindow::reach(int count)
{
    // With 14 shown, a count of 20 gives 20 and a count of 5 leaves 14, so reaching the end never
    // shrinks the window.
    m_shown = std::max(m_shown, std::min(m_shown + page, count));
}

void RowWindow::countChanged()
{
    m_shown = page;
}

void RowWindow::reveal(int position)
{
    if (position >= m_shown)
        m_shown = position + 1;
}

} // namespace quillmoss
