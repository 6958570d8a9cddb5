/*
 * Maps a job, a data copy or a rollback to its wording, share and ink, using static functions that
 * keep no state. For a job's text and share a present entry is looked at first, and the job's own
 * state and byte counts decide only without one. An empty optional stands for an unknown share
 * throughout, which differs from 0.0.
 */
#include "ui/pages/ProgressTexts.h"

#include "records/ByteCountText.h"
#include "records/PercentText.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace quillmoss {

namespace {

QString translated(const char *text)
{
    // The lookup happens at each call, so a text follows the translator installed at that moment.
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

QString ProgressTexts::percent(double fraction)
{
    return wholePercent(fraction, QLocale::system());
}

QString ProgressTexts::byteCount(qint64 bytes)
{
    return fileByteCount(bytes, QLocale::system());
}

std::optional<double> ProgressTexts::entryFraction(const DataProgress::Entry &entry)
{
    // A total below 1 means the size is not known yet; returning here also keeps the division away
    // from zero.
    if (entry.total < 1)
        return std::nullopt;
    // The clamp holds the share at 1.0 when more is copied than announced: 120 of 100 gives 1.0,
    // not 1.2.
    return std::clamp(double(entry.done) / double(entry.total), 0.0, 1.0);
}

QString ProgressTexts::entryHelp(const Entry &entry)
{
    if (!entry || entry->total < 1)
        return {};
    // Both values go into one arg call, which replaces the markers in a single pass, so inserted
    // text is never taken for a marker.
    return translated("%1 of %2").arg(byteCount(entry->done), byteCount(entry->total));
}

QString ProgressTexts::dataText(DataProgress::Kind kind)
{
    return kind == DataProgress::Kind::restoring ? translated("restoring data") : translated("backing up data");
}

std::optional<double> ProgressTexts::jobFraction(const UpdateJob &job, const Entry &entry)
{
    // An entry of unknown size yields no share here, rather than falling back to the download's.
    if (entry)
        return entryFraction(*entry);
    switch (job.state) {
    case LoaderCellState::installed:
        return 1.0;
    case LoaderCellState::installing:
        return std::nullopt;
    case LoaderCellState::downloading:
        if (job.totalBytes < 1)
            return std::nullopt;
        return double(job.receivedBytes) / double(job.totalBytes);
    case LoaderCellState::queued:
        break;
    }
    // A queued job has a known share of nothing, unlike an installing one, whose share is unknown.
    return 0.0;
}

bool ProgressTexts::jobShowsBar(const UpdateJob &job, const Entry &entry)
{
    return entry || job.state != LoaderCellState::queued;
}

QString ProgressTexts::jobText(const UpdateJob &job, const Entry &entry)
{
    if (entry)
        return dataText(entry->kind);
    switch (job.state) {
    case LoaderCellState::installed:
        return translated("updated");
    case LoaderCellState::installing:
        return translated("installing");
    case LoaderCellState::downloading:
        if (job.totalBytes < 1)
            return translated("downloading");
        // percent does not limit its input, so the clamp is needed here: 150 bytes received of 100
        // reads as 100 percent.
        return percent(std::clamp(double(job.receivedBytes) / double(job.totalBytes), 0.0, 1.0));
    case LoaderCellState::queued:
        break;
    }
    return translated("queued");
}

ProgressTexts::Ink ProgressTexts::jobInk(const UpdateJob &job, const Entry &entry)
{
    // Here the state comes first, and an entry changes the ink of a queued job only: an installing
    // job keeps its ink while its data is copied.
    switch (job.state) {
    case LoaderCellState::queued:
        return entry ? Ink::accent : Ink::inkSecondary;
    case LoaderCellState::installing:
        return Ink::ink;
    case LoaderCellState::downloading:
    case LoaderCellState::installed:
        break;
    }
    return Ink::accent;
}

std::optional<double> ProgressTexts::rollbackFraction(const Entry &entry)
{
    return entry ? entryFraction(*entry) : std::nullopt;
}

QString ProgressTexts::rollbackText(const Entry &entry)
{
    // The text has three stages: no entry yet, an entry without a known size, and an entry whose
    // bytes can be counted.
    if (!entry)
        return translated("Restoring the previous version…");
    if (entry->total < 1)
        return translated("Restoring its data…");
    return translated("Restoring its data… %1 of %2").arg(byteCount(entry->done), byteCount(entry->total));
}

QString ProgressTexts::undoText()
{
    return translated("Putting back the newer version…");
}

QString ProgressTexts::rollbackCaption(bool undoing)
{
    return undoing ? translated("Undoing rollback") : translated("Rolling back");
}

QString ProgressTexts::accessibleLabel(const QString &appName, const QString &status)
{
    return translated("%1 %2").arg(appName, status);
}

QString ProgressTexts::inkName(Ink ink)
{
    switch (ink) {
    case Ink::ink:
        return QStringLiteral("ink");
    case Ink::accent:
        return QStringLiteral("accent");
    case Ink::inkSecondary:
        break;
    }
    return QStringLiteral("inkSecondary");
}

} // namespace quillmoss
