/*
 * Pins the limits of the progress display without creating a view: the bar's geometry, the texts,
 * inks and shares of a job, and the row values handed to a status view. The describe overloads
 * turn each result into a short string, so one table can hold geometry, fractions and texts side
 * by side and a failure reads plainly. A second test sends jobs and data copies through RowJob and
 * RowDataCopy and back, and expects to find them unchanged.
 */
#include "records/ByteCountText.h"
#include "ui/pages/CapsuleGeometry.h"
#include "ui/pages/ProgressTexts.h"
#include "ui/pages/RowDataCopy.h"
#include "ui/pages/RowJob.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace quillmoss;

namespace {

using Entry = ProgressTexts::Entry;
using Span = CapsuleGeometry::Span;

QString describe(Span span)
{
    // Six significant digits hide floating-point noise: a sweep a hair short of 200 still reads "x
    // 200".
    return QStringLiteral("x %1 w %2").arg(span.x, 0, 'g', 6).arg(span.width, 0, 'g', 6);
}

QString describe(std::optional<double> fraction)
{
    // Keeps an absent share apart from a share of 0, which reads "0".
    return fraction ? QString::number(*fraction) : QStringLiteral("unknown");
}

// The parameters run received, then total, while UpdateJob lists the total first; the swap happens
// in the initializer.
UpdateJob job(LoaderCellState state, qint64 received = 0, qint64 total = 0)
{
    return UpdateJob{QStringLiteral("com.example.notes"), QStringLiteral("Notes"), total, received, state};
}

// The text, the colour, the bar's share and whether it shows, of a row's job status.
QString describe(const UpdateJob &job, const Entry &entry)
{
    // All four parts go in with one arg call, so the % of a text such as "25%" is never scanned as
    // a place marker. The share is shown as jobFraction gives it, without a limit: 300 of 200
    // bytes reads "100% | accent | 1.5 | bar", and it is CapsuleGeometry::filled that holds the
    // fill to the bar.
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(ProgressTexts::jobText(job, entry), ProgressTexts::inkName(ProgressTexts::jobInk(job, entry)),
             describe(ProgressTexts::jobFraction(job, entry)),
             ProgressTexts::jobShowsBar(job, entry) ? QStringLiteral("bar") : QStringLiteral("no bar"));
}

// Expected byte texts are built with the same function and locale as the shown ones, so the cases
// check which counts appear and not how they are worded.
QString bytes(qint64 count)
{
    return fileByteCount(count, QLocale::system());
}

// Seconds since the reference date at which a sweep has gone `p` of its way.
double sweepAt(double p)
{
    // A sweep lasts 1.5 seconds and a thousand have passed, so p = 0.5 gives 1500.75. At p = 1 the
    // next sweep would begin, which is why the end is tested at 0.999999.
    return 1000 * 1.5 + p * 1.5;
}

// A total of 0 means the size is not known yet: the share is unknown and there is no help text.
const DataProgress::Entry backup{DataProgress::Kind::backingUp, 0, 0};
// 1 of 4 bytes gives a share of 0.25. Laid over an installed job, it replaces the full bar and the
// word "updated".
const DataProgress::Entry restoreQuarter{DataProgress::Kind::restoring, 1, 4};

} // namespace

TEST(ProgressViews, EdgeCases)
{
    struct Case {
        const char *edge;
        // A function and not a value, so each case is worked out inside the loop, under the trace
        // that names it.
        std::function<QString()> shown;
        QString expected;
    };
    // A fill is never narrower than the bar's height: 0.01 of 200 is 2, so 3 is shown. A moving
    // segment is 28 % of the width or three heights, whichever is more: 56 at 200 by 3, but 18 at
    // 40 by 6, where 28 % is only 11.2. It travels from fully outside on the left to the right
    // edge, 256 in all for the first bar; a quarter of the time covers 1/16 of that, 16, so it
    // stands at -40.
    const Case cases[] = {
        {"fraction 0 at height 3 is a 3-point dot at the leading edge",
         [] { return describe(CapsuleGeometry::filled(0, 200, 3)); }, "x 0 w 3"},
        {"fraction 1.4 fills the whole width", [] { return describe(CapsuleGeometry::filled(1.4, 200, 3)); },
         "x 0 w 200"},
        {"fraction -0.2 shows the dot", [] { return describe(CapsuleGeometry::filled(-0.2, 200, 3)); }, "x 0 w 3"},
        {"a small share below the dot is the dot", [] { return describe(CapsuleGeometry::filled(0.01, 200, 3)); },
         "x 0 w 3"},
        {"unknown under Reduce Motion stands still: 28 % wide from 24 %",
         [] { return describe(CapsuleGeometry::still(200)); }, "x 48 w 56"},
        {"a narrow bar's segment is 3 heights wide: 18 at W 40, h 6",
         [] { return describe(CapsuleGeometry::sweeping(40, 6, sweepAt(0))); }, "x -18 w 18"},
        {"half-way, the eased sweep is half-way",
         [] { return describe(CapsuleGeometry::sweeping(40, 6, sweepAt(0.5))); }, "x 11 w 18"},
        {"a quarter of the way, the sweep has eased in to 1/16",
         [] { return describe(CapsuleGeometry::sweeping(200, 3, sweepAt(0.25))); }, "x -40 w 56"},
        {"the sweep leaves past the trailing edge",
         [] { return describe(CapsuleGeometry::sweeping(200, 3, sweepAt(0.999999))); }, "x 200 w 56"},
        {"the segment is cut to the bar where it enters",
         [] {
             // The span reaches from -10 to 46; cutting it at 0 leaves 46 of its 56.
             return describe(CapsuleGeometry::cutToBar(Span{-10, 56}, 200));
         },
         "x 0 w 46"},
        {"a share reads as a whole percentage", [] { return ProgressTexts::percent(0.25); }, "25%"},
        {"a share rounds to no fraction digits", [] { return ProgressTexts::percent(0.996); }, "100%"},
        {"downloading with no size yet: the word over a moving segment",
         [] { return describe(job(LoaderCellState::downloading, 0, 0), std::nullopt); },
         "downloading | accent | unknown | bar"},
        {"downloading 50 of 200 bytes: the percentage and a quarter bar",
         [] { return describe(job(LoaderCellState::downloading, 50, 200), std::nullopt); },
         "25% | accent | 0.25 | bar"},
        {"more bytes than announced still read 100%",
         [] { return describe(job(LoaderCellState::downloading, 300, 200), std::nullopt); },
         "100% | accent | 1.5 | bar"},
        {"a queued job: the word only, in secondary ink",
         [] { return describe(job(LoaderCellState::queued), std::nullopt); }, "queued | inkSecondary | 0 | no bar"},
        {"a queued job whose data is being backed up: accent, with a bar",
         [] { return describe(job(LoaderCellState::queued), backup); }, "backing up data | accent | unknown | bar"},
        {"an installing job: ink over a moving segment",
         [] { return describe(job(LoaderCellState::installing), std::nullopt); }, "installing | ink | unknown | bar"},
        {"an installed job: a full bar", [] { return describe(job(LoaderCellState::installed), std::nullopt); },
         "updated | accent | 1 | bar"},
        {"a restore of the job's data speaks for it with its share",
         [] { return describe(job(LoaderCellState::installed), restoreQuarter); },
         "restoring data | accent | 0.25 | bar"},
        {"a job's help counts the bytes of its data copy", [] { return ProgressTexts::entryHelp(restoreQuarter); },
         QStringLiteral("%1 of %2").arg(bytes(1), bytes(4))},
        {"a data copy of unknown size has no help", [] { return ProgressTexts::entryHelp(backup); }, ""},
        {"a job's status reads the app name, a space and the word",
         [] {
             // The app name and the word are taken from the same job, as a row would do.
             const UpdateJob installing = job(LoaderCellState::installing);
             return ProgressTexts::accessibleLabel(installing.appName,
                                                   ProgressTexts::jobText(installing, std::nullopt));
         },
         "Notes installing"},
        {"a rollback without data restore", [] { return ProgressTexts::rollbackText(std::nullopt); },
         "Restoring the previous version…"},
        {"a rollback without data restore moves the segment",
         [] { return describe(ProgressTexts::rollbackFraction(std::nullopt)); }, "unknown"},
        {"a rollback whose restore has no size yet", [] { return ProgressTexts::rollbackText(backup); },
         "Restoring its data…"},
        {"a rollback restoring 1 of 4 bytes: both counts", [] { return ProgressTexts::rollbackText(restoreQuarter); },
         QStringLiteral("Restoring its data… %1 of %2").arg(bytes(1), bytes(4))},
        {"a rollback restoring 1 of 4 bytes: a quarter bar",
         [] { return describe(ProgressTexts::rollbackFraction(restoreQuarter)); }, "0.25"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.edge);
        EXPECT_EQ(test.shown(), test.expected);
    }
}

// What a row's status view is handed stands for the job and the copy it came from, and reads back
// as them.
TEST(ProgressViews, RowJobsAndDataCopiesReadBackAsTheirSources)
{
    // The words are what the state looks like on the row's side, so renaming one here means
    // renaming it wherever a row's state is set by text.
    const struct {
        LoaderCellState state;
        const char *name;
    } states[] = {{LoaderCellState::queued, "queued"},
                  {LoaderCellState::downloading, "downloading"},
                  {LoaderCellState::installing, "installing"},
                  {LoaderCellState::installed, "installed"}};
    for (const auto &c : states) {
        // Total and received differ, so mixing up the two on the way would show.
        const UpdateJob source{
            .id = "com.example.notes", .appName = "Notes", .totalBytes = 200, .receivedBytes = 50, .state = c.state};
        const RowJob row = RowJob::of(source);
        EXPECT_EQ(row.state, QLatin1String(c.name));
        const UpdateJob back = row.job();
        EXPECT_EQ(back.id, source.id);
        EXPECT_EQ(back.appName, source.appName);
        EXPECT_EQ(back.totalBytes, 200);
        EXPECT_EQ(back.receivedBytes, 50);
        EXPECT_EQ(back.state, c.state) << c.name;
    }
    // Having no job is told by an empty id.
    EXPECT_TRUE(RowJob::of(std::nullopt).id.isEmpty());
    RowJob unknown;
    unknown.state = "paused";
    // A state word that is not known reads as queued instead of failing.
    EXPECT_EQ(unknown.job().state, LoaderCellState::queued);

    for (const DataProgress::Kind kind : {DataProgress::Kind::backingUp, DataProgress::Kind::restoring}) {
        // Done and total differ for the same reason as the job's byte counts above.
        const RowDataCopy copy = RowDataCopy::of(DataProgress::Entry{kind, 3, 4});
        EXPECT_EQ(copy.entry(), (DataProgress::Entry{kind, 3, 4}));
    }
    // Unlike a missing job, a missing copy comes back as nullopt, so it is not mistaken for a copy
    // of unknown size.
    EXPECT_EQ(RowDataCopy::of(std::nullopt).entry(), std::nullopt);
}
