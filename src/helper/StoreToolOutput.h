#pragma once

#include "download/StoreUpdatePhase.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace quillmoss {

// One progress report for the app, as the App Store tool's output yields it.
struct StoreProgressEvent {
    StoreUpdatePhase phase = StoreUpdatePhase::preparing;
    double fraction = 0;
    friend bool operator==(const StoreProgressEvent &, const StoreProgressEvent &) = default;
};

// What one run of the App Store tool has said so far; owned by the loop reading its terminal.
struct StoreToolOutputState {
    // The kept lines (progress bars left out), each ended by a line feed.
    QString output;
    // A line said the app was updated or installed.
    bool finished = false;
    // Text not yet ended by a line break.
    QString pending;
    // The last event emitted; the fraction starts below any real one, so the first event always goes.
    StoreUpdatePhase phase = StoreUpdatePhase::preparing;
    double fraction = -1;
};

// Takes one chunk of the tool's terminal output (cut anywhere, even inside a character or an
// escape sequence) and answers the events the lines it completed yield, in order. Redraws of a
// progress line, separated only by cursor or erase sequences, count as lines of their own.
QList<StoreProgressEvent> consumeStoreToolOutput(QByteArrayView chunk, StoreToolOutputState &state);

// Once the output has ended: the text left without a line break is taken as a last line. It may
// still add to the output and mark the run finished, but its event is never reported.
void finishStoreToolOutput(StoreToolOutputState &state);

// One cleaned line: keeps it in the output unless it is a progress bar, and answers its event
// when it moves the phase, moves the fraction by a step or reaches the end.
std::optional<StoreProgressEvent> parseStoreToolLine(QStringView line, StoreToolOutputState &state);

// The digits right before the line's first "%", as a fraction in 0...1.
std::optional<double> parseStoreToolPercent(QStringView line);

// The run ended while its download was under way.
bool isStoreDownloadIncomplete(const StoreToolOutputState &state);

// The text a failed update shows, from what the tool printed: its "Error:" texts, else a
// word on the broken download, else its last line, else a plain failure.
QString storeToolErrorMessage(const QString &output, bool downloadIncomplete);

} // namespace quillmoss
