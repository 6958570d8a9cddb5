#pragma once

namespace quillmoss {

// How many rows of a long table exist: a first page, grown by a page whenever its end comes
// into view, so a list of hundreds builds only what is looked at.
class RowWindow
{
public:
    static constexpr int page = 14;

    int shown() const { return m_shown; }
    bool hasMore(int count) const { return m_shown < count; }
    // The end of the built rows came into view.
    void reach(int count);
    // A different list starts over from its first page.
    void countChanged();
    // The highlighted row must exist before the table can scroll to it.
    void reveal(int position);

private:
    int m_shown = page;
};

} // namespace quillmoss
