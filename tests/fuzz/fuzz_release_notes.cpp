#include "ui/detail/ReleaseNoteGuard.h"
#include "ui/detail/ReleaseNoteText.h"

#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillmoss;

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "fuzz_release_notes: %s\n", what);
    std::abort();
}

bool isLineEnd(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

} // namespace

// Qt's rich-text reader needs a GUI application for its fonts; nothing is shown.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Notes past a limit say so, and Qt's reader warns of colours it does not know: quiet runs.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication application(*argc, *argv);
    return 0;
}

// Any text is a note: the guard keeps its promises, reading what the guard kept once more
// changes nothing, and the lines are trimmed, not empty, and end in "…" when the note was cut.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const GuardedReleaseNote guarded = ReleaseNoteGuard::guard(html);
    if (guarded.cut ? guarded.text.size() >= html.size() || !html.startsWith(guarded.text) : guarded.text != html)
        fail("the crude reader's text is not the note up to where it was cut");
    if (guarded.cut && guarded.text.size() > ReleaseNoteGuard::maxLength)
        fail("more than the length limit was kept");
    if (guarded.flattened && !guarded.html.isEmpty())
        fail("a flattened note has rich text");
    if (!guarded.flattened && guarded.html.size() <= ReleaseNoteGuard::maxLength) {
        const GuardedReleaseNote again = ReleaseNoteGuard::guard(guarded.html);
        if (again.html != guarded.html || again.flattened || again.cut)
            fail("the guard's own output reads differently");
    }
    const QStringList lines = releaseNoteLines(html);
    for (const QString &line : lines) {
        if (line.isEmpty() || line != line.trimmed() || std::any_of(line.cbegin(), line.cend(), isLineEnd))
            fail("a line that is empty, untrimmed or holds a line end");
    }
    if (guarded.cut && (lines.isEmpty() || lines.last() != QStringLiteral("…")))
        fail("a cut note does not end in its sign");
    return 0;
}
