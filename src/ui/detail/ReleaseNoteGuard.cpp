#include "ui/detail/ReleaseNoteGuard.h"

#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <vector>

namespace quillmoss::ReleaseNoteGuard {

namespace {

// How Qt's reader lays an element out: only blocks end a paragraph, and whatever sits inside an
// element it never shows is never shown either.
enum class Display : quint8 { inlined, block, table, hidden };

enum class Kind : quint8 {
    container,
    // Holds nothing: what follows is its parent's.
    empty,
    // Left out: an image gives the plain text nothing, and costs the reader time with the square
    // of the images in its paragraph.
    dropped,
    // Left out with everything up to its end tag, or to the end when there is none.
    droppedWithBody,
};

struct Element {
    std::string_view name;
    Display display;
    Kind kind = Kind::container;
};

// Every element Qt's rich-text reader knows, sorted by name. It reads any other as an inline
// element that means nothing, so those are left out.
constexpr Element elements[] = {
    {"a", Display::inlined},
    {"address", Display::inlined},
    {"b", Display::inlined},
    {"big", Display::inlined},
    {"blockquote", Display::block},
    {"body", Display::block},
    {"br", Display::inlined, Kind::empty},
    {"caption", Display::block},
    {"center", Display::block},
    {"cite", Display::inlined},
    {"code", Display::inlined},
    {"dd", Display::block},
    {"dfn", Display::inlined},
    {"div", Display::block},
    {"dl", Display::block},
    {"dt", Display::block},
    {"em", Display::inlined},
    {"font", Display::inlined},
    {"h1", Display::block},
    {"h2", Display::block},
    {"h3", Display::block},
    {"h4", Display::block},
    {"h5", Display::block},
    {"h6", Display::block},
    {"head", Display::hidden},
    {"hr", Display::block, Kind::empty},
    {"html", Display::inlined},
    {"i", Display::inlined},
    {"img", Display::inlined, Kind::dropped},
    {"kbd", Display::inlined},
    {"li", Display::block},
    {"link", Display::hidden},
    {"meta", Display::hidden, Kind::empty},
    {"nobr", Display::inlined},
    {"ol", Display::block},
    {"p", Display::block},
    {"pre", Display::block},
    {"qt", Display::block},
    {"s", Display::inlined},
    {"samp", Display::inlined},
    {"script", Display::hidden, Kind::droppedWithBody},
    {"small", Display::inlined},
    {"span", Display::inlined},
    {"strong", Display::inlined},
    {"style", Display::hidden, Kind::droppedWithBody},
    {"sub", Display::inlined},
    {"sup", Display::inlined},
    {"table", Display::table},
    {"tbody", Display::table},
    {"td", Display::block},
    {"tfoot", Display::table},
    {"th", Display::block},
    {"thead", Display::table},
    {"title", Display::hidden},
    {"tr", Display::table},
    {"tt", Display::inlined},
    {"u", Display::inlined},
    {"ul", Display::block},
    {"var", Display::inlined},
};
static_assert(std::is_sorted(std::begin(elements), std::end(elements),
                             [](const Element &a, const Element &b) { return a.name < b.name; }));

constexpr int elementNamed(std::string_view name)
{
    for (int i = 0; i < int(std::size(elements)); ++i) {
        if (elements[i].name == name)
            return i;
    }
    return -1;
}

constexpr int body = elementNamed("body");
constexpr int caption = elementNamed("caption");
constexpr int dd = elementNamed("dd");
constexpr int dl = elementNamed("dl");
constexpr int dt = elementNamed("dt");
constexpr int head = elementNamed("head");
constexpr int listItem = elementNamed("li");
constexpr int paragraph = elementNamed("p");
constexpr int pre = elementNamed("pre");
constexpr int qt = elementNamed("qt");
constexpr int table = elementNamed("table");
constexpr int tbody = elementNamed("tbody");
constexpr int td = elementNamed("td");
constexpr int tfoot = elementNamed("tfoot");
constexpr int th = elementNamed("th");
constexpr int thead = elementNamed("thead");
constexpr int tr = elementNamed("tr");

// The element a tag names, in any case; -1 for any other name.
int lookUp(QStringView name)
{
    constexpr qsizetype longest = 10;
    std::array<char, longest> lower{};
    if (name.isEmpty() || name.size() > longest)
        return -1;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            lower[std::size_t(i)] = char(c - u'A' + u'a');
        else if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            lower[std::size_t(i)] = char(c);
        else
            return -1;
    }
    const std::string_view wanted(lower.data(), std::size_t(name.size()));
    const auto found = std::lower_bound(std::begin(elements), std::end(elements), wanted,
                                        [](const Element &e, std::string_view n) { return e.name < n; });
    return found != std::end(elements) && found->name == wanted ? int(found - std::begin(elements)) : -1;
}

bool isCell(int element)
{
    return element == td || element == th;
}

// Where the reader lets an element sit: some only in their own kind of parent.
bool allowedIn(int element, int parent)
{
    if (element == dd || element == dt)
        return parent == dl;
    if (element == tr)
        return parent == table || parent == thead || parent == tbody || parent == tfoot;
    if (isCell(element))
        return parent == tr;
    if (element == thead || element == tbody || element == tfoot || element == caption)
        return parent == table;
    if (element == body || element == qt)
        return parent != head;
    return true;
}

// Blanks as the reader skips them inside a tag: all but the paragraph separator.
bool isTagSpace(QChar c)
{
    return c.isSpace() && c != QChar::ParagraphSeparator;
}

// A word of a tag as the reader takes it: quoted, or up to a blank, '<', '=', '>' or "/>".
struct Word {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end = 0;
};

// Reads a note the way Qt's rich-text reader does, so that the elements it keeps nest, and
// close, exactly as the reader then nests and closes them: the depth counted here is the depth
// the reader reaches.
class Reader
{
public:
    explicit Reader(const QString &note)
        : m_note(note)
        , m_end(std::min(note.size(), maxLength))
    {
        m_html.reserve(m_end);
    }

    GuardedReleaseNote read()
    {
        while (m_pos < m_end) {
            if (!(m_note.at(m_pos) == u'<' ? readMarkup() : readText()))
                break;
        }
        if (m_stop < 0 && m_end < m_note.size())
            stop(m_end, true);
        GuardedReleaseNote guarded;
        guarded.flattened = m_flattened;
        guarded.cut = m_cut;
        if (!m_flattened)
            guarded.html = std::move(m_html);
        guarded.text = m_cut ? m_note.left(m_stop) : m_note;
        return guarded;
    }

private:
    struct Open {
        int element = -1;
        Display display = Display::inlined;
        // For a row: its cells.
        qsizetype cells = 0;
    };

    bool stop(qsizetype at, bool cut)
    {
        m_stop = at;
        m_cut = cut;
        return false;
    }

    // Markup that runs past what is read: cut before it when the note goes on, else the note
    // ends there (the reader would show nothing of it).
    bool unterminated() { return stop(m_pos, m_end < m_note.size()); }

    QStringView view() const { return QStringView(m_note).first(m_end); }

    qsizetype skipSpace(qsizetype at) const
    {
        while (at < m_end && isTagSpace(m_note.at(at)))
            ++at;
        return at;
    }

    Word word(qsizetype at) const
    {
        if (at < m_end && m_note.at(at) == u'"') {
            const qsizetype close = view().indexOf(u'"', at + 1);
            if (close < 0)
                return {at + 1, m_end - at - 1, m_end};
            return {at + 1, close - at - 1, close + 1};
        }
        if (at < m_end && m_note.at(at) == u'\'') {
            // A quote after a backslash does not end it.
            for (qsizetype i = at + 1; i < m_end; ++i) {
                if (m_note.at(i) == u'\'' && m_note.at(i - 1) != u'\\')
                    return {at + 1, i - at - 1, i + 1};
            }
            return {at + 1, m_end - at - 1, m_end};
        }
        qsizetype i = at;
        while (i < m_end) {
            const QChar c = m_note.at(i);
            if (c == u'>' || c == u'<' || c == u'=' || c.isSpace()
                || (c == u'/' && i + 1 < m_end && m_note.at(i + 1) == u'>'))
                break;
            ++i;
        }
        return {at, i - at, i};
    }

    QStringView contentOf(const Word &w) const { return QStringView(m_note).sliced(w.start, w.length); }

    bool readText()
    {
        const qsizetype next = view().indexOf(u'<', m_pos);
        const bool atLimit = next < 0 && m_end < m_note.size();
        const qsizetype end = next >= 0 ? next : atLimit ? textCut(m_pos) : m_end;
        if (!m_flattened) {
            for (qsizetype i = m_pos; i < end; ++i) {
                const QChar c = m_note.at(i);
                if ((c == QChar::ParagraphSeparator || (c == u'\n' && m_preformatted > 0)) && !takeElements(1)) {
                    m_html.append(QStringView(m_note).sliced(m_pos, i - m_pos));
                    return stop(i, true);
                }
            }
            m_html.append(QStringView(m_note).sliced(m_pos, end - m_pos));
        }
        if (atLimit)
            return stop(end, true);
        m_pos = end;
        return true;
    }

    // Where text cut at the length limit ends: after the last blank near it, else at the last
    // boundary between characters as they show, and never inside an entity.
    qsizetype textCut(qsizetype from) const
    {
        const qsizetype limit = m_end;
        if (m_note.at(limit).isSpace() || m_note.at(limit) == u'<')
            return limit;
        for (qsizetype at = limit; at > from && at > limit - 256; --at) {
            if (m_note.at(at - 1).isSpace())
                return at;
        }
        const qsizetype windowStart = std::max(from, limit - 64);
        const QStringView window =
            QStringView(m_note).sliced(windowStart, std::min(m_note.size(), limit + 8) - windowStart);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, window);
        finder.setPosition(limit - windowStart);
        const qsizetype boundary = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
        const qsizetype at = windowStart + std::max<qsizetype>(boundary, 0);
        // The reader takes at most ten characters after '&' as an entity's name.
        const qsizetype tailStart = std::max(from, at - 10);
        const QStringView tail = QStringView(m_note).sliced(tailStart, at - tailStart);
        const qsizetype entity = tail.lastIndexOf(u'&');
        return entity >= 0 && !tail.sliced(entity).contains(u';') ? tailStart + entity : at;
    }

    bool takeElements(int count)
    {
        if (m_elements + count > maxElements)
            return false;
        m_elements += count;
        return true;
    }

    bool readMarkup()
    {
        const qsizetype at = skipSpace(m_pos + 1);
        if (at < m_end && m_note.at(at) == u'!')
            return readDeclaration(at);
        if (at < m_end && m_note.at(at) == u'/')
            return readEndTag(at + 1);
        return readStartTag(at);
    }

    // A comment, or a declaration such as <!DOCTYPE>: the reader skips both, and the blanks
    // after them outside preformatted text.
    bool readDeclaration(qsizetype at)
    {
        const bool comment = view().sliced(at).startsWith(u"!--");
        const qsizetype close = comment ? view().indexOf(u"-->", at + 3) : view().indexOf(u'>', at);
        if (close < 0)
            return unterminated();
        m_pos = close + (comment ? 3 : 1);
        if (m_preformatted == 0)
            m_pos = skipSpace(m_pos);
        return true;
    }

    bool readEndTag(qsizetype at)
    {
        const Word name = word(at);
        const qsizetype close = view().indexOf(u'>', name.end);
        if (close < 0)
            return unterminated();
        m_pos = close + 1;
        const int element = lookUp(contentOf(name).trimmed());
        if (element < 0 || m_flattened)
            return true;
        // The reader closes the nearest open element of that name with all it holds; an end tag
        // with none open does nothing.
        if (m_openCount[std::size_t(element)] == 0)
            return true;
        for (qsizetype i = qsizetype(m_open.size()); i > 0; --i) {
            if (m_open[std::size_t(i - 1)].element == element) {
                closeTo(i - 1);
                break;
            }
        }
        return true;
    }

    bool readStartTag(qsizetype at)
    {
        const Word name = word(at);
        qsizetype i = name.end;
        // Attributes, as the reader steps over them: values may be quoted and hold '>'.
        if (i < m_end && m_note.at(i).isSpace()) {
            while (i < m_end) {
                i = skipSpace(i);
                if (i < m_end && (m_note.at(i) == u'>' || m_note.at(i) == u'/'))
                    break;
                const Word key = word(i);
                i = key.end;
                if (key.length == 0)
                    break;
                i = skipSpace(i);
                if (i < m_end && m_note.at(i) == u'=')
                    i = word(skipSpace(i + 1)).end;
            }
        }
        bool closed = false;
        for (; i < m_end && m_note.at(i) != u'>'; ++i)
            closed = closed || m_note.at(i) == u'/';
        if (i >= m_end)
            return unterminated();
        const qsizetype tagStart = m_pos;
        m_pos = i + 1;
        const int element = lookUp(contentOf(name));
        if (element < 0 || elements[element].kind == Kind::dropped)
            return true;
        if (elements[element].kind == Kind::droppedWithBody)
            return skipBody(tagStart, contentOf(name));
        if (m_flattened)
            return true;
        return open(element, closed, tagStart);
    }

    // Up to the end tag of a script or style sheet: "</name", blanks and '>'.
    bool skipBody(qsizetype tagStart, QStringView name)
    {
        QString endTag = QStringLiteral("</");
        endTag += name;
        for (qsizetype from = m_pos;;) {
            const qsizetype found = view().indexOf(endTag, from, Qt::CaseInsensitive);
            if (found < 0) {
                m_pos = tagStart;
                return stop(tagStart, m_end < m_note.size());
            }
            qsizetype i = found + endTag.size();
            while (i < m_end && (m_note.at(i) == u' ' || (m_note.at(i) >= u'\t' && m_note.at(i) <= u'\r')))
                ++i;
            if (i < m_end && m_note.at(i) == u'>') {
                m_pos = i + 1;
                return true;
            }
            from = found + endTag.size();
        }
    }

    bool isOpen(int element) const { return m_openCount[std::size_t(element)] > 0; }

    // The reader's rules for where a new element goes, in its order: a cell or row outside a
    // table gets one made for it; a paragraph ends the paragraph it would be in; a paragraph or
    // list item ends the one it would nest in; and an element allowed only in some parents goes
    // up to the nearest of them, ending all it passes.
    bool open(int element, bool closed, qsizetype tagStart)
    {
        std::array<int, 2> made{table, tr};
        int madeCount = 0;
        if (isCell(element) && !isOpen(tr))
            madeCount = 2;
        else if (element == tr && !isOpen(table))
            madeCount = 1;
        qsizetype parent = qsizetype(m_open.size());
        if (madeCount == 0) {
            if (element == paragraph) {
                qsizetype block = parent;
                while (block > 0 && m_open[std::size_t(block - 1)].display != Display::block)
                    --block;
                if (block > 0 && m_open[std::size_t(block - 1)].element == paragraph)
                    parent = block;
            }
            if (parent > 0 && m_open[std::size_t(parent - 1)].element == element
                && (element == paragraph || element == listItem))
                --parent;
            while (parent > 0 && !allowedIn(element, m_open[std::size_t(parent - 1)].element))
                --parent;
        }
        if (parent + madeCount + 1 > maxDepth) {
            m_flattened = true;
            return true;
        }
        // The reader makes a cell for every row and column of a table, filled or not.
        const bool newRow = element == tr || madeCount == 2;
        const qsizetype cells = !isCell(element) ? 0 : madeCount == 2 ? 1 : m_open[std::size_t(parent - 1)].cells + 1;
        const qsizetype rows = m_rows + (newRow ? 1 : 0);
        const qsizetype widest = std::max(m_widestRow, cells);
        if (rows * widest > maxTableCells || !takeElements(madeCount + 1))
            return stop(tagStart, true);
        m_rows = rows;
        m_widestRow = widest;
        closeTo(parent);
        for (int i = 0; i < madeCount; ++i)
            push(made[std::size_t(i)]);
        if (isCell(element))
            m_open.back().cells = cells;
        if (elements[element].kind == Kind::empty) {
            writeTag(element, false);
            return true;
        }
        push(element);
        if (closed)
            closeTo(qsizetype(m_open.size()) - 1);
        return true;
    }

    void writeTag(int element, bool end)
    {
        m_html += end ? QLatin1StringView("</") : QLatin1StringView("<");
        m_html += QLatin1StringView(elements[element].name.data(), qsizetype(elements[element].name.size()));
        m_html += u'>';
    }

    void push(int element)
    {
        const bool inHidden = !m_open.empty() && m_open.back().display == Display::hidden;
        m_open.push_back({element, inHidden ? Display::hidden : elements[element].display});
        ++m_openCount[std::size_t(element)];
        writeTag(element, false);
        if (element == pre)
            ++m_preformatted;
    }

    // Ends the open elements from `keep` up, innermost first.
    void closeTo(qsizetype keep)
    {
        while (qsizetype(m_open.size()) > keep) {
            const int element = m_open.back().element;
            m_open.pop_back();
            --m_openCount[std::size_t(element)];
            if (element == pre)
                --m_preformatted;
            writeTag(element, true);
        }
    }

    const QString &m_note;
    const qsizetype m_end;
    qsizetype m_pos = 0;
    qsizetype m_stop = -1;
    QString m_html;
    std::vector<Open> m_open;
    // How many of each element are open, in the order of `elements`.
    std::array<int, std::size(elements)> m_openCount{};
    int m_elements = 0;
    int m_preformatted = 0;
    qsizetype m_rows = 0;
    qsizetype m_widestRow = 0;
    bool m_flattened = false;
    bool m_cut = false;
};

} // namespace

GuardedReleaseNote guard(const QString &html)
{
    return Reader(html).read();
}

} // namespace quillmoss::ReleaseNoteGuard
