#include "ui/detail/ReleaseNoteText.h"
#include "ui/detail/ReleaseNoteDocument.h"
#include "ui/detail/ReleaseNoteGuard.h"
#include "ui/foundation/UiLog.h"

#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace quillmoss {
namespace {

using namespace Qt::StringLiterals;

// An importer that reads nothing, as when the platform's reader gives up.
std::optional<QString> failingImporter(const QString &)
{
    return std::nullopt;
}

TEST(ReleaseNoteLines, OneLinePerBlockWithoutItsListMarker)
{
    const struct Case {
        const char *name;
        QString html;
        QStringList lines;
    } cases[] = {
        {"paragraphs", u"<p>A</p><p>B</p>"_s, {u"A"_s, u"B"_s}},
        {"a bulleted list", u"<ul><li>One</li><li>Two</li></ul>"_s, {u"One"_s, u"Two"_s}},
        {"headings and breaks", u"<h2>New</h2>Faster<br>Smaller"_s, {u"New"_s, u"Faster"_s, u"Smaller"_s}},
        {"entities decode", u"<p>Tom &amp; Jerry &lt;3</p>"_s, {u"Tom & Jerry <3"_s}},
        {"a bullet and its blank", u"<p>• Faster sync</p>"_s, {u"Faster sync"_s}},
        {"a number and a parenthesis", u"<p>1) Faster sync</p>"_s, {u"Faster sync"_s}},
        {"a number and a full stop", u"<p>12. Faster sync</p>"_s, {u"Faster sync"_s}},
        {"a version is no marker", u"<p>1.5 is faster</p>"_s, {u"1.5 is faster"_s}},
        {"a hyphen before a letter stays", u"<p>-item</p>"_s, {u"-item"_s}},
        {"a lone marker stays", u"<p>-</p>"_s, {u"-"_s}},
        {"only the first marker goes", u"<p>- - x</p>"_s, {u"- x"_s}},
        {"an en dash marker", u"<p>\u2013 Fixed</p>"_s, {u"Fixed"_s}},
        {"blank paragraphs vanish", u"<p>A</p><p>   </p><p></p><p>B</p>"_s, {u"A"_s, u"B"_s}},
        {"script and style give no text", u"<style>p{color:red}</style><script>alert(1)</script><p>A</p>"_s, {u"A"_s}},
        {"an unclosed script hides the rest", u"<p>A</p><script>var x = 1; <p>B</p>"_s, {u"A"_s}},
        {"an image leaves no mark", u"<p><img src=\"x.png\">Shiny</p>"_s, {u"Shiny"_s}},
        {"empty", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(releaseNoteLines(c.html), c.lines);
    }
}

// Plain text that reaches the lines unchanged: the newline set, and CR LF leaving no empty line.
TEST(ReleaseNoteLines, EveryLineEndCutsAndEmptyPiecesGo)
{
    const auto plain = [](const QString &text) {
        return [text](const QString &) { return std::optional<QString>(text); };
    };
    const struct Case {
        const char *name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"CR LF", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {"separators", u"a\u2028b\u2029c\u0085d"_s, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}},
        {"blanks around", u"  \t* starred  \n \n"_s, {u"starred"_s}},
        {"a marker needs its blank", u"*bold*\n•tight"_s, {u"*bold*"_s, u"•tight"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(releaseNoteLines(u"<p>x</p>"_s, plain(c.text)), c.lines);
    }
}

TEST(ReleaseNoteLines, TheCrudeReadingTakesOverWhenTheImporterReadsNothing)
{
    const struct Case {
        QString html;
        QString plain;
        QStringList lines;
    } cases[] = {
        {u"a<br/>b"_s, u"a\nb"_s, {u"a"_s, u"b"_s}},
        {u"a<br >b"_s, u"a\nb"_s, {u"a"_s, u"b"_s}},
        {u"<b>x</b>"_s, u"x"_s, {u"x"_s}},
        // Upper-case tags are only removed; entities stay as written.
        {u"a<BR>b"_s, u"ab"_s, {u"ab"_s}},
        {u"<p>R&amp;D</p><LI>c</LI>"_s, u"R&amp;D\nc"_s, {u"R&amp;D"_s, u"c"_s}},
        {u"<h3>New</h3><li>one</li>"_s, u"New\none\n"_s, {u"New"_s, u"one"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(plainTextFromHTML(c.html, failingImporter), c.plain);
        EXPECT_EQ(releaseNoteLines(c.html, failingImporter), c.lines);
    }
    // An importer that reads only blanks reads something: no fallback.
    const auto blanks = [](const QString &) { return std::optional<QString>(u" "_s); };
    EXPECT_EQ(plainTextFromHTML(u"a<br/>b"_s, blanks), u" "_s);
    // One that reads an empty text reads nothing.
    const auto empty = [](const QString &) { return std::optional<QString>(QString()); };
    EXPECT_EQ(plainTextFromHTML(u"a<br/>b"_s, empty), u"a\nb"_s);
}

// A note's images and style sheets may name any file; the reader fetches none of them, where a
// plain rich-text document would.
TEST(ReleaseNoteDocument, LoadsNothingTheNotesName)
{
    const QString picture = test::testRoot() + u"/secret.png"_s;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(Qt::red));
    ASSERT_TRUE(image.save(picture));
    const QString sheet = test::testRoot() + u"/secret.css"_s;
    QFile css(sheet);
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("p { color: red }");
    css.close();
    const QUrl pictureUrl = QUrl::fromLocalFile(picture);
    const QUrl sheetUrl = QUrl::fromLocalFile(sheet);
    const QString html =
        u"<html><head><link rel=\"stylesheet\" href=\"%1\"></head><body><p><img src=\"%2\">Notes</p></body></html>"_s
            .arg(sheetUrl.toString(), pictureUrl.toString());

    QTextDocument plain;
    plain.setHtml(html);
    ASSERT_FALSE(plain.resource(QTextDocument::ImageResource, pictureUrl).isNull()) << "the fixture is readable";

    ReleaseNoteDocument notes;
    notes.setHtml(html);
    EXPECT_TRUE(notes.resource(QTextDocument::ImageResource, pictureUrl).isNull());
    EXPECT_TRUE(notes.resource(QTextDocument::StyleSheetResource, sheetUrl).isNull());
    EXPECT_EQ(notes.toPlainText().remove(QChar::ObjectReplacementCharacter), u"Notes"_s);
    EXPECT_EQ(releaseNoteLines(html), QStringList{u"Notes"_s});
}

// Notes shaped to stall Qt's reader, which took from seconds to minutes with each: they read
// quickly and keep their text, flattened when too deep, cut with a last line saying so when too
// long. Quickly is half a second of an optimised build; a sanitized one computes some ten times
// slower, and its bound grows with it rather than failing on pace alone.
TEST(ReleaseNoteLines, HostileNotesReadQuicklyAndKeepTheirText)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr qint64 quickly = 5'000;
#else
    constexpr qint64 quickly = 500;
#endif
    const auto nested = [](int depth) {
        return u"<div>"_s.repeated(depth) + u"<p>Deep inside</p>"_s + u"</div>"_s.repeated(depth);
    };
    // As long as a feed may be.
    const QString flat = u"<p>Fixes a bug in sync.</p>"_s.repeated(16 * 1024 * 1024 / 27);
    const struct {
        const char *name;
        QString html;
        QStringList first;
        bool cut;
    } cases[] = {
        {"10,000 deep", nested(10'000), {u"Deep inside"_s}, false},
        {"20,000 deep", nested(20'000), {u"Deep inside"_s}, false},
        {"40,000 deep", nested(40'000), {u"Deep inside"_s}, true},
        {"16 MB flat", flat, {u"Fixes a bug in sync."_s, u"Fixes a bug in sync."_s}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer reading;
        reading.start();
        const QStringList lines = releaseNoteLines(c.html);
        EXPECT_LT(reading.elapsed(), quickly) << "took more than a few times what it should";
        ASSERT_GE(lines.size(), c.first.size());
        EXPECT_EQ(lines.mid(0, c.first.size()), c.first);
        EXPECT_EQ(lines.last() == u"…"_s, c.cut);
        EXPECT_LE(lines.size(), ReleaseNoteGuard::maxElements + 1);
    }
}

// Each limit a note reaches is logged once for each reading, in the views' category.
TEST(ReleaseNoteLines, ALimitReachedIsLoggedOnce)
{
    const struct {
        const char *name;
        QString html;
        QString warning;
    } cases[] = {
        {"too deep", u"<div>"_s.repeated(ReleaseNoteGuard::maxDepth + 1) + u"A"_s, u"read as plain text"_s},
        {"too long", u"A "_s.repeated(ReleaseNoteGuard::maxLength), u"cut after"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        releaseNoteLines(c.html);
        QStringList warnings;
        for (const test::LogLine &line : log.lines()) {
            if (line.level == QtWarningMsg)
                warnings.append(line.category + u": "_s + line.text);
        }
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(log.contains(lcUi(), QtWarningMsg, c.warning));
    }
    test::LogCapture log;
    releaseNoteLines(u"<ul><li>An ordinary note</li></ul>"_s);
    EXPECT_FALSE(std::any_of(log.lines().cbegin(), log.lines().cend(),
                             [](const test::LogLine &line) { return line.level == QtWarningMsg; }));
}

} // namespace
} // namespace quillmoss
