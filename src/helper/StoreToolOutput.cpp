/*
 * Turns raw terminal bytes into progress events and a plain log, and that log into an error text.
 * Bytes gather in the state's pending text, are cut into lines, stripped of control sequences and
 * matched against markers or a percentage; an event comes out only when it moves on from the last
 * one emitted. All memory between calls is in the caller's state, so each run needs its own, with
 * chunks fed in order and finishStoreToolOutput called before the results are read.
 */
#include "helper/StoreToolOutput.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillmoss {

namespace {

constexpr double eventStep = 0.01;
// Fractions are hundredths, whose differences in binary fall just short of a step
// (0.06 - 0.05 < 0.01): a step is taken as one within this much.
constexpr double stepTolerance = 1e-9;

QStringView trimSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.sliced(begin, end - begin);
}

// Cursor-to-column and erase-in-line: the tool redraws its progress bar with them.
const QRegularExpression &redrawSequence()
{
    static const QRegularExpression expression(QStringLiteral("\x1b\\[[0-9;]*[GK]"));
    return expression;
}

// Every other control sequence, private modes included.
const QRegularExpression &controlSequence()
{
    // This also matches the redraw sequences, so those must become line breaks first; otherwise
    // successive redraws would run together into one line.
    static const QRegularExpression expression(QStringLiteral("\x1b\\[[0-9;?]*[A-Za-z]"));
    return expression;
}

qsizetype firstLineBreak(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

struct Marker {
    QStringView prefix;
    StoreUpdatePhase phase;
    double fraction;
    bool finishes;
};

// "==> Downloading" comes before "==> Downloaded", which it does not begin.
constexpr Marker markers[] = {
    {u"==> Downloading", StoreUpdatePhase::downloading, 0, false},
    {u"==> Downloaded", StoreUpdatePhase::downloading, 1, false},
    {u"==> Updating", StoreUpdatePhase::installing, 0, false},
    {u"==> Installing", StoreUpdatePhase::installing, 0, false},
    {u"==> Updated", StoreUpdatePhase::installing, 1, true},
    {u"==> Installed", StoreUpdatePhase::installing, 1, true},
};

std::optional<StoreProgressEvent> candidateOf(QStringView line, StoreToolOutputState &state)
{
    // Markers win over percentages: a line "==> Downloading X 50%" answers fraction 0, not 0.5.
    for (const Marker &marker : markers) {
        if (line.startsWith(marker.prefix)) {
            if (marker.finishes)
                state.finished = true;
            return StoreProgressEvent{marker.phase, marker.fraction};
        }
    }
    if (const std::optional<double> fraction = parseStoreToolPercent(line)) {
        // A bare progress bar does not name its phase, so it takes the last emitted one: "####
        // 40%" after "==> Installing" means installing at 0.4.
        const StoreUpdatePhase phase = line.endsWith(u"downloaded") ? StoreUpdatePhase::downloading : state.phase;
        return StoreProgressEvent{phase, *fraction};
    }
    return std::nullopt;
}

} // namespace

QList<StoreProgressEvent> consumeStoreToolOutput(QByteArrayView chunk, StoreToolOutputState &state)
{
    // Each chunk on its own: a character cut by a read boundary becomes replacement characters.
    state.pending += QString::fromUtf8(chunk);
    // The whole pending text is searched, not just the new chunk, so a sequence cut after "[1" is
    // still recognised when its "G" arrives with the next chunk.
    state.pending.replace(redrawSequence(), QStringLiteral("\r"));
    QList<StoreProgressEvent> events;
    for (;;) {
        const qsizetype lineBreak = firstLineBreak(state.pending);
        if (lineBreak < 0)
            return events;
        QString line = state.pending.first(lineBreak);
        // Only one character is dropped, so a carriage return with a line feed leaves an empty
        // line behind, which parseStoreToolLine ignores.
        state.pending.remove(0, lineBreak + 1);
        line.remove(controlSequence());
        if (const std::optional<StoreProgressEvent> event = parseStoreToolLine(line, state))
            events.append(*event);
    }
}

void finishStoreToolOutput(StoreToolOutputState &state)
{
    // Emptying the pending text here means a second call adds nothing.
    QString line = std::exchange(state.pending, QString());
    line.remove(controlSequence());
    (void)parseStoreToolLine(line, state);
}

std::optional<StoreProgressEvent> parseStoreToolLine(QStringView line, StoreToolOutputState &state)
{
    const QStringView trimmed = trimSpacesAndTabs(line);
    if (trimmed.isEmpty())
        return std::nullopt;
    // Lines left out of the log still go on to candidateOf, since progress bars carry the
    // percentages.
    if (!trimmed.startsWith(u'#') && !trimmed.startsWith(u'-')) {
        state.output += trimmed;
        state.output += u'\n';
    }
    const std::optional<StoreProgressEvent> candidate = candidateOf(trimmed, state);
    if (!candidate)
        return std::nullopt;
    // The comparison uses the absolute difference, so a fall counts as well, as when a new
    // download starts again at 0. A fraction of 1 passes even when repeated: "100%" followed by
    // "==> Downloaded" gives two events.
    const bool moved = candidate->phase != state.phase
                       || std::abs(candidate->fraction - state.fraction) >= eventStep - stepTolerance
                       || candidate->fraction == 1;
    if (!moved)
        return std::nullopt;
    // The state changes only when an event is emitted, so later lines are measured against what
    // was last reported.
    state.phase = candidate->phase;
    state.fraction = candidate->fraction;
    return candidate;
}

std::optional<double> parseStoreToolPercent(QStringView line)
{
    const qsizetype percent = line.indexOf(u'%');
    if (percent < 0)
        return std::nullopt;
    // Walks back over the digits: for "## 42%" it stops before the 4, and the loop below builds 4,
    // then 42, giving 0.42. A percent sign with no digit right before it answers nothing.
    qsizetype start = percent;
    while (start > 0 && line[start - 1] >= u'0' && line[start - 1] <= u'9')
        --start;
    if (start == percent)
        return std::nullopt;
    // A long run of digits only grows the number past 100, where it is clamped anyway.
    double number = 0;
    for (const QChar digit : line.sliced(start, percent - start))
        number = std::min(number * 10 + (digit.unicode() - u'0'), 1000.0);
    return std::clamp(number / 100, 0.0, 1.0);
}

bool isStoreDownloadIncomplete(const StoreToolOutputState &state)
{
    // False before the first event, when the phase is still preparing, and once the download has
    // reached 1.
    return state.phase == StoreUpdatePhase::downloading && state.fraction < 1;
}

QString storeToolErrorMessage(const QString &output, bool downloadIncomplete)
{
    QStringList errors;
    // A view into the caller's output, turned into a string of its own only when it is answered.
    QStringView lastLine;
    for (const QStringView rawLine : QStringView(output).split(u'\n')) {
        const QStringView line = trimSpacesAndTabs(rawLine);
        if (const qsizetype at = line.indexOf(u"Error:"); at >= 0) {
            // Skips the six characters of "Error:" and whatever stood before them, so "tool:
            // Error: disk full" gives "disk full".
            errors.append(trimSpacesAndTabs(line.sliced(at + 6)).toString());
        }
        // The kept output ends in a line feed, so the split yields an empty last piece that must
        // not replace the real last line.
        if (!line.isEmpty())
            lastLine = line;
    }
    // An "Error:" with nothing after it still counts as one.
    if (!errors.isEmpty())
        return errors.join(u' ');
    if (downloadIncomplete)
        return QStringLiteral("The download stopped before it finished. Check your internet connection and try again.");
    if (!lastLine.isEmpty())
        return lastLine.toString();
    return QStringLiteral("The App Store didn't install the update.");
}

} // namespace quillmoss
