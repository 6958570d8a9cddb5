/*
 * Checks how the App Store tool's raw output becomes progress events, kept text and an error
 * message. Transcripts go through the reader in chunks of several sizes, either in the separate
 * inspector program or in this process by way of feed(), and the events must not depend on where
 * the bytes are cut. The reader's state travels from chunk to chunk and is closed by one finishing
 * call. The last two tests call the percentage parser and the message chooser directly, without a
 * transcript.
 */
#include "helper/StoreToolOutput.h"
#include "support/Inspector.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace quillmoss;
using namespace Qt::StringLiterals;

namespace {

// Phase 0 is preparing, 1 downloading and 2 installing; the fraction runs from 0 to 1.
struct Event {
    qint64 phase;
    double fraction;
};

// A download whose bar the tool redraws at every percent from 5 on, each redraw only erasing
// the line before it, so the whole bar is one physical line; `lineEnd` ends the real lines.
QByteArray downloadTranscript(const QByteArray &lineEnd)
{
    QByteArray bytes = "==> Downloading Quill Notes" + lineEnd;
    // Each redraw starts with the escapes that erase the line and move to its start, then draws
    // one # for every full five percent: 42 gives eight of them and " 42%".
    for (int percent = 5; percent <= 100; ++percent)
        bytes += "\x1b[2K\x1b[0G" + QByteArray(percent / 5, '#') + ' ' + QByteArray::number(percent) + '%';
    bytes += lineEnd + "\x1b[?25h==> Installed Quill Notes" + lineEnd;
    return bytes;
}

std::vector<Event> downloadEvents()
{
    // The "Downloading" line gives phase 1 at 0, the 96 redraws from 5 to 100 give one event each,
    // and the "Installed" line gives phase 2 at 1, so 98 events in all.
    std::vector<Event> events{{1, 0}};
    for (int percent = 5; percent <= 100; ++percent)
        events.push_back({1, percent / 100.0});
    events.push_back({2, 1});
    return events;
}

// Events within a hundredth-of-a-percent: the fractions are parsed hundredths.
void expectEvents(const std::vector<Event> &actual, const std::vector<Event> &expected, const std::string &context)
{
    // The loop indexes both lists, so their sizes have to agree first. The assertion leaves only
    // this helper, and the caller's loop goes on to its next case.
    ASSERT_EQ(actual.size(), expected.size()) << context;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].phase, expected[i].phase) << context << " event " << i;
        EXPECT_NEAR(actual[i].fraction, expected[i].fraction, 1e-9) << context << " event " << i;
    }
}

struct Fed {
    std::vector<Event> events;
    StoreToolOutputState state;
};

// Plays the part of the process reader: cuts `bytes` into pieces of `chunk` bytes, the last one
// shorter if need be (10 bytes in chunks of 4 are read as 4, 4 and 2), and collects the events of
// each call.
Fed feed(const QByteArray &bytes, qsizetype chunk = 4096)
{
    Fed fed;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        for (const StoreProgressEvent &event : consumeStoreToolOutput(
                 QByteArrayView(bytes).sliced(at).first(std::min(chunk, bytes.size() - at)), fed.state))
            fed.events.push_back({qint64(event.phase), event.fraction});
    }
    // Takes in a last line that had no line break. It adds to the state's text and flags but gives
    // no events.
    finishStoreToolOutput(fed.state);
    return fed;
}

} // namespace

TEST(StoreToolOutput, AFullDownloadReadsTheSameHoweverItIsCutAndEnded)
{
    const QString folder = test::testRoot() + u"/transcripts"_s;
    for (const auto &[name, lineEnd] : {std::pair{"lf", QByteArray("\n")}, std::pair{"crlf", QByteArray("\r\n")}}) {
        const QString file = folder + u'/' + QString::fromLatin1(name);
        ASSERT_TRUE(test::writeFile(file, downloadTranscript(lineEnd)));
        // Chunks of one byte cut through every escape sequence and every CR LF pair, while 4096
        // takes in far longer stretches at once.
        for (const int chunk : {1, 7, 4096}) {
            const std::string context = std::string(name) + " in chunks of " + std::to_string(chunk);
            const test::InspectorRun run =
                test::runInspector({u"store-tool-output"_s, file, u"--chunk"_s, QString::number(chunk)});
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
            std::vector<Event> events;
            // The default of -1 occurs in no expected event, so a missing field fails the
            // comparison instead of passing as 0.
            for (const QJsonValue event : printed[u"events"_s].toArray())
                events.push_back({event[u"phase"_s].toInteger(-1), event[u"fraction"_s].toDouble(-1)});
            expectEvents(events, downloadEvents(), context);
            // The bar is left out of the kept text, and both kinds of line end come out as a plain
            // line feed.
            EXPECT_EQ(printed[u"output"_s].toString(), u"==> Downloading Quill Notes\n==> Installed Quill Notes\n"_s)
                << context;
            EXPECT_TRUE(printed[u"finished"_s].toBool()) << context;
            // Defaults to true so that a missing key fails here, just as the default of false does
            // for "finished" above.
            EXPECT_FALSE(printed[u"downloadIncomplete"_s].toBool(true)) << context;
            // With no error line and a complete download, the message falls back to the last line
            // of the output.
            EXPECT_EQ(printed[u"errorMessage"_s].toString(), u"==> Installed Quill Notes"_s) << context;
        }
    }
}

TEST(StoreToolOutput, EventsMoveOnlyByAPhaseAStepOrTheEnd)
{
    // An event needs a new phase, a move of at least one percent, or the end. A second 42% is
    // therefore dropped, while 100% followed by "Downloaded" sends {1, 1} twice. In the clamping
    // case "x%" and "% alone" have no digits before the sign and send nothing, and 250% becomes 1
    // in phase 1 because of "downloaded".
    const struct {
        const char *name;
        QByteArray bytes;
        std::vector<Event> events;
    } cases[] = {
        {"a first bare percentage is sent in the preparing phase", "42%\n", {{0, 0.42}}},
        {"\"downloaded\" moves an installing run back to the download",
         "==> Installing Quill\n42% downloaded\n",
         {{2, 0}, {1, 0.42}}},
        {"without \"downloaded\" the phase stays", "==> Updating Quill\n42% done\n", {{2, 0}, {2, 0.42}}},
        {"a repeated percentage is sent once", "==> Downloading Quill\n42%\n42%\n", {{1, 0}, {1, 0.42}}},
        {"the end is sent every time it comes",
         "==> Downloading Quill\n100% downloaded\n==> Downloaded Quill\n",
         {{1, 0}, {1, 1}, {1, 1}}},
        {"less than a step is held back, a step is not",
         "==> Downloading Quill\n10%\n10%\n11%\n",
         {{1, 0}, {1, 0.1}, {1, 0.11}}},
        {"percentages are clamped and only digits count", "x%\n% alone\n250% downloaded\n", {{1, 1}}},
        {"a line ended without a break sends nothing", "==> Downloading Quill\n==> Installed Quill", {{1, 0}}},
    };
    for (const auto &example : cases) {
        for (const int chunk : {1, 4096})
            expectEvents(feed(example.bytes, chunk).events, example.events, example.name);
    }
}

TEST(StoreToolOutput, KeepsMessagesAndLearnsTheEndFromTheLastLine)
{
    // The lines "### 10%" and "-- 20%" count as bars and are dropped. The others lose their
    // escapes and outer blanks, and the last one gets the line feed it lacked.
    const Fed fed = feed("\x1b[?25l  ==> Downloading Quill \t\n### 10%\n-- 20%\n\x1b[1mError:\x1b[0m disk full\r\n"
                         "==> Installed Quill");
    EXPECT_EQ(fed.state.output, u"==> Downloading Quill\nError: disk full\n==> Installed Quill\n"_s);
    EXPECT_TRUE(fed.state.finished);
    EXPECT_TRUE(fed.state.pending.isEmpty());

    const Fed cut = feed("==> Downloading Quill\n37% downloaded");
    EXPECT_FALSE(cut.state.finished);
    EXPECT_TRUE(isStoreDownloadIncomplete(cut.state)) << "the last line still counts";

    // A character split by a read boundary costs only that character.
    const Fed split = feed("caf\xc3\xa9 ready\n", 4);
    // The cut after four bytes falls between the two bytes of the é. Each half is decoded alone
    // and becomes its own replacement character, and the text after them is intact.
    EXPECT_EQ(split.state.output, u"caf\uFFFD\uFFFD ready\n"_s);
}

TEST(StoreToolOutput, PercentagesAreTheDigitsBeforeTheFirstSign)
{
    // Digits are read backwards from the first percent sign until something else comes: "12.5%"
    // stops at the dot and gives 5, and "x% 40%" gives nothing because the later sign is not
    // tried. The value with fourteen nines must end at 1 rather than overflow.
    const struct {
        const char *line;
        std::optional<double> fraction;
    } cases[] = {
        {"7%", 0.07},           {"12.5%", 0.05},           {"at 3% of 40%", 0.03}, {"000100%", 1.0},
        {"99999999999999%", 1}, {"no sign", std::nullopt}, {"%", std::nullopt},    {"x% 40%", std::nullopt},
    };
    for (const auto &example : cases) {
        const std::optional<double> parsed = parseStoreToolPercent(QString::fromLatin1(example.line));
        // Both must agree on having a value before either is dereferenced; if neither has one, the
        // case is done.
        ASSERT_EQ(parsed.has_value(), example.fraction.has_value()) << example.line;
        if (parsed) {
            EXPECT_NEAR(*parsed, *example.fraction, 1e-9) << example.line;
        }
    }
}

TEST(StoreToolOutput, FailureTextsComeFromErrorsThenTheDownloadThenTheLastLine)
{
    const QString stopped = u"The download stopped before it finished. Check your internet connection and try again."_s;
    // Error lines win even over an incomplete download. The text after each "Error:" is trimmed
    // and joined with a space, so "A" and "B" give "A B", and an empty first error leaves the
    // leading space in " B". Without errors an incomplete download decides, then the last line
    // that isn't blank, then the fixed sentence.
    const struct {
        const char *output;
        bool downloadIncomplete;
        QString message;
    } cases[] = {
        {"==> Downloading Quill\nError: A\n  warning Error:  B \t\n", true, u"A B"_s},
        {"Error:\nError: B\n", false, u" B"_s},
        {"==> Downloading Quill\n", true, stopped},
        {"==> Downloading Quill\nsomething went wrong\n\n  \n", false, u"something went wrong"_s},
        {"", true, stopped},
        {"", false, u"The App Store didn't install the update."_s},
        {" \t\n\n", false, u"The App Store didn't install the update."_s},
    };
    for (const auto &example : cases)
        EXPECT_EQ(storeToolErrorMessage(QString::fromUtf8(example.output), example.downloadIncomplete), example.message)
            << example.output;
}
