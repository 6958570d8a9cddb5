/*
 * Runs release notes through the guard and checks the four parts of what comes back: the reduced
 * HTML, the text, and the flags for flattened and cut. An ordinary note gives HTML with only known
 * elements and its text unchanged; one nested too deep gives no HTML but its full text; one too
 * long gives a shortened text. The limits come from the guard's own constants, so most cases move
 * with them. The last test compares whole readings with and without the guard, to show that
 * ordinary notes lose nothing.
 */
#include "ui/detail/ReleaseNoteGuard.h"
#include "ui/detail/ReleaseNoteText.h"

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;
using ReleaseNoteGuard::guard;
using ReleaseNoteGuard::maxDepth;
using ReleaseNoteGuard::maxElements;
using ReleaseNoteGuard::maxLength;

// One note, what the guard should make of it, and a name that shows up in the failure message.
struct Case {
    const char *name;
    QString note;
    QString html;
};

// Taking the array by reference lets the compiler work out its length, so cases can be added
// without a count to keep in step.
template <std::size_t N>
void expectRead(const Case (&cases)[N])
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedReleaseNote guarded = guard(c.note);
        EXPECT_EQ(guarded.html, c.html);
        EXPECT_FALSE(guarded.flattened);
        EXPECT_FALSE(guarded.cut);
        // The text is the note as written, even where the HTML has lost tags, comments or a whole
        // script.
        EXPECT_EQ(guarded.text, c.note);
    }
}

TEST(ReleaseNoteGuard, KeepsOnlyTheElementsTheReaderKnowsAndText)
{
    // Quotes matter when looking for a tag's end: in the link titled "1 > 0", stopping at the
    // first '>' would spill the rest of the tag into the text. Attributes are dropped throughout,
    // a link's address included. A self-closed paragraph gets an end tag of its own, while line
    // breaks and rules get none.
    const Case cases[] = {
        {"attributes, comments and declarations",
         u"<!DOCTYPE html><p class=\"a\" style='color:red'>A<!-- a <p> in a comment --></p>"_s, u"<p>A</p>"_s},
        {"any case", u"<P>A</P><BR/>"_s, u"<p>A</p><br>"_s},
        {"blanks inside tags", u"< p >A</p >"_s, u"<p>A</p>"_s},
        {"a quoted '>' stays inside its tag", u"<a title=\"1 > 0\" href='x'>C</a>"_s, u"<a>C</a>"_s},
        {"unknown elements leave their text", u"<section><x-app>A</x-app></section><o:p>B</o:p>"_s, u"AB"_s},
        {"images go", u"<p><img src=\"a.png\" alt=\"a\">B</p>"_s, u"<p>B</p>"_s},
        {"scripts and style sheets go with their bodies",
         u"<script>var a = \"<p>\";</script><p>A</p><style>p {}</STYLE >B"_s, u"<p>A</p>B"_s},
        {"an unclosed script hides the rest", u"<p>A</p><script>var x = 1; <p>B</p>"_s, u"<p>A</p>"_s},
        {"self-closed", u"<p/>A<br/><hr />"_s, u"<p></p>A<br><hr>"_s},
        {"entities stay as written", u"Tom &amp; Jerry &lt;3"_s, u"Tom &amp; Jerry &lt;3"_s},
        {"end tags with nothing open go", u"</div>A</b>"_s, u"A"_s},
        {"a tag the note ends in", u"A<p class=\"x"_s, u"A"_s},
    };
    expectRead(cases);
}

// Every element is closed where the rich-text reader closes it, so that it nests them as they
// were counted.
TEST(ReleaseNoteGuard, ClosesElementsWhereTheReaderDoes)
{
    // A new element can close several at once: a second row inside an open cell ends the cell and
    // then the row. Whatever is still open when the note ends stays open in the result, which is
    // why some expected strings stop without end tags.
    const Case cases[] = {
        {"list items without end tags", u"<ul><li>A<li>B</ul>C"_s, u"<ul><li>A</li><li>B</li></ul>C"_s},
        {"a paragraph ends the one it is in", u"<p>A<b>B<p>C"_s, u"<p>A<b>B</b></p><p>C"_s},
        {"an end tag ends what it holds", u"<b><i>A</b>B"_s, u"<b><i>A</i></b>B"_s},
        {"a cell gets a table and a row", u"<td>A<td>B"_s, u"<table><tr><td>A</td><td>B"_s},
        {"a row ends the row before", u"<table><tr><td>A<tr><td>B</table>"_s,
         u"<table><tr><td>A</td></tr><tr><td>B</td></tr></table>"_s},
        {"a definition goes up to its list", u"<dl><dt>A<dd>B</dl>"_s, u"<dl><dt>A</dt><dd>B</dd></dl>"_s},
        {"a definition outside one ends all", u"<div><dd>A"_s, u"<div></div><dd>A"_s},
    };
    expectRead(cases);
}

// Qt's reader takes time with the square of the depth: a note nested past the limit is read as
// plain text, and however deep it goes, it is read in one pass.
TEST(ReleaseNoteGuard, FlattensWhatNestsPastTheLimit)
{
    // Builds the nesting from the limit itself, so the cases stay right at its edge when the limit
    // changes.
    const auto repeated = [](const QString &piece, int times) { return piece.repeated(times); };
    // Depth counts what is open at one time, elements the guard adds included: a lone cell after
    // maxDepth - 2 divs brings a table, a row and itself, three in all, and ends one past the
    // limit. In the long list each item closes the one before, so the depth stays at two. The case
    // with one more list needs an even maxDepth, as the halving would otherwise leave a level
    // free.
    const struct {
        const char *name;
        QString note;
        bool flattened;
    } cases[] = {
        {"at the limit", repeated(u"<div>"_s, maxDepth) + u"A"_s, false},
        {"one past it", repeated(u"<div>"_s, maxDepth + 1) + u"A"_s, true},
        {"lists count their items", repeated(u"<ul><li>"_s, maxDepth / 2) + u"A"_s, false},
        {"and one more list", repeated(u"<ul><li>"_s, maxDepth / 2) + u"<ul>A"_s, true},
        {"a cell counts the table made for it", repeated(u"<div>"_s, maxDepth - 2) + u"<td>A"_s, true},
        {"closed elements do not add up", repeated(u"<div>A</div>"_s, 1000), false},
        {"nor do list items left open", u"<ul>"_s + repeated(u"<li>A"_s, 1000), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedReleaseNote guarded = guard(c.note);
        EXPECT_EQ(guarded.flattened, c.flattened);
        // The long cases hold up to 1,001 elements and 12,000 characters, so limits set lower than
        // that would cut them and fail here.
        EXPECT_FALSE(guarded.cut);
        EXPECT_EQ(guarded.text, c.note) << "the crude reader gets the note as written";
        if (c.flattened) {
            // A flattened note leaves its HTML empty, so the text is all there is to read it from.
            EXPECT_TRUE(guarded.html.isEmpty());
        }
    }
}

// A long note is cut where a limit is reached, on a boundary: before a tag, after a blank,
// never inside a character or an entity.
TEST(ReleaseNoteGuard, CutsAtALimitOnABoundary)
{
    const QString a = u"a"_s;
    // One row of 100 cells sets the table's width. With 39 single-cell rows after it the grid is
    // 40 by 100, or 4,000 places, though only 139 cells are written; another row would make 4,100.
    // The 39 is a plain number and does not follow a changed limit.
    const QString cells = u"<table><tr>"_s + u"<td>x</td>"_s.repeated(100);
    // Length is counted in UTF-16 units, so an emoji takes two and would straddle the limit when
    // it starts at the last unit. Paragraph separators and the line ends in preformatted text
    // count towards the element limit too: the pre element and maxElements - 1 line ends use it
    // up, and the next line end is dropped.
    const struct {
        const char *name;
        QString note;
        QString kept;
    } cases[] = {
        {"text after the last blank", a.repeated(maxLength - 10) + u" "_s + u"b"_s.repeated(20),
         a.repeated(maxLength - 10) + u" "_s},
        {"a long word at the limit", a.repeated(maxLength + 5), a.repeated(maxLength)},
        {"not between a surrogate pair", a.repeated(maxLength - 1) + u"😀b"_s, a.repeated(maxLength - 1)},
        {"not before an accent", a.repeated(maxLength - 1) + u"e\u0301b"_s, a.repeated(maxLength - 1)},
        {"not inside an entity", a.repeated(maxLength - 3) + u"&amp;x"_s, a.repeated(maxLength - 3)},
        {"before a tag past the limit", a.repeated(maxLength - 3) + u"<p class=\"x\">b"_s, a.repeated(maxLength - 3)},
        {"before the element past the limit", u"<p>x</p>"_s.repeated(maxElements + 1),
         u"<p>x</p>"_s.repeated(maxElements)},
        {"at the paragraph past the limit", u"x\u2029"_s.repeated(maxElements + 1),
         u"x\u2029"_s.repeated(maxElements) + u"x"_s},
        {"at the preformatted line past the limit", u"<pre>"_s + u"x\n"_s.repeated(maxElements),
         u"<pre>"_s + u"x\n"_s.repeated(maxElements - 1) + u"x"_s},
        {"before the row past the tables' cells", cells + u"<tr><td>x</td>"_s.repeated(50),
         cells + u"<tr><td>x</td>"_s.repeated(39)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const GuardedReleaseNote guarded = guard(c.note);
        EXPECT_TRUE(guarded.cut);
        EXPECT_FALSE(guarded.flattened);
        // Comparing the sizes first gives a short, readable number when a cut is off, next to
        // texts that can be as long as the limit.
        EXPECT_EQ(guarded.text.size(), c.kept.size());
        EXPECT_EQ(guarded.text, c.kept);
    }
    // At the limits exactly, nothing is cut.
    for (const QString &whole : {a.repeated(maxLength), u"<p>x</p>"_s.repeated(maxElements)})
        EXPECT_FALSE(guard(whole).cut);
}

// Notes as feeds publish them read as Qt's reader reads them unguarded.
TEST(ReleaseNoteGuard, OrdinaryNotesReadAsBefore)
{
    // No expected lines are written down, because Qt's own reading of each note is the measure.
    // The notes mix missing end tags, nested lists, tables, comments and word processor markup.
    const QString notes[] = {
        u"<h2>Version 2.1</h2><ul><li>Faster sync</li><li>Fixes a crash when &quot;Share&quot; is used</li></ul>"
        u"<p>Thanks to <a href=\"https://example.com\">everyone</a> who reported it!</p>"_s,
        u"<h1>What’s new</h1><p>Run it with <code>--fast</code>:</p><pre><code>app --fast\napp --check\n</code></pre>"_s,
        u"<ul><li>One<li>Two</ul><p>First paragraph<p>Second paragraph"_s,
        u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Notes</title></head><body><div class=\"notes\">"
        u"<p>A</p><br/><hr><table><tr><th>Fix</th><td>Yes</td></tr><tr><td>Sync</td></tr></table></div></body></html>"_s,
        u"<p>Caf&eacute; — 50&nbsp;% faster &lt;3</p>"_s,
        u"<ul><li>Sync<ul><li>Faster</li><li>Safer</li></ul></li><li>Interface</li></ul>"_s,
        u"<p class=MsoNormal>Fixed<o:p></o:p></p><p><span style='font-size:11pt'>A bug</span></p>"_s,
        u"<p>Line one\n   continues</p><p><img src=\"x.png\"> Shiny</p>"_s,
        u"<dl><dt>Sync</dt><dd>Resumes where it stopped</dd></dl><blockquote>Quoted</blockquote>"_s,
        u"<p>Fixed<!-- internal --> the sync</p>\n<!-- more -->\n<p>Faster</p>"_s,
    };
    for (const QString &note : notes) {
        SCOPED_TRACE(note.toStdString());
        // The left side goes through the guard, the right side straight to the importer. If the
        // importer read nothing, the right side would be empty while the left fell back to the
        // crude reading, so the failure would show.
        EXPECT_EQ(releaseNoteLines(note), releaseNoteLinesOf(importHtmlAsPlainText(note).value_or(QString())));
    }
}

} // namespace
} // namespace quillmoss
