#include "ui/detail/ReleaseNoteGuard.h"
#include "ui/detail/ReleaseNoteText.h"

#include <QLoggingCategory>
#include <QMap>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>

using namespace quillmoss;

// A release note is read off the main thread, but each must still be read well within 100 ms.
// The notes that stalled Qt's reader for seconds to minutes (nests of <div> 10,000 to 40,000
// deep, a flat 96 MB note), and the worst a note can be within the guard's limits, each read
// into display lines; "of_100ms" is the share of 100 ms one reading takes. The baseline is an
// ordinary note of a few kilobytes.

namespace {

using ReleaseNoteGuard::maxElements;

QString nested(int depth)
{
    return QStringLiteral("<div>").repeated(depth) + QStringLiteral("<p>Deep inside</p>")
           + QStringLiteral("</div>").repeated(depth);
}

QString flat96MB()
{
    const QString line = QStringLiteral("<p>Fixes a bug in sync.</p>\n");
    return line.repeated(96 * 1024 * 1024 / line.size());
}

QString ordinary()
{
    QString note;
    for (int version = 20; version > 0; --version)
        note += QStringLiteral("<h2>Version 2.%1</h2><ul><li>Faster sync of shared libraries</li><li>Fixes a "
                               "crash when &quot;Share&quot; is used</li><li>New: export to PDF</li></ul>")
                    .arg(version);
    return note;
}

// The most list items the guard lets through, in one list: Qt numbers them in time that grows
// faster than their count.
QString listAtTheLimit()
{
    return QStringLiteral("<ul>") + QStringLiteral("<li>An item</li>").repeated(maxElements - 1);
}

// As deep as the guard lets through, with every other element at that depth.
QString deepAtTheLimit()
{
    return QStringLiteral("<div>").repeated(ReleaseNoteGuard::maxDepth - 1)
           + QStringLiteral("<b>x</b>").repeated(maxElements - ReleaseNoteGuard::maxDepth + 1);
}

// Tables inside tables as deep as the guard lets through.
QString nestedTablesAtTheLimit()
{
    return QStringLiteral("<table><tr><td>x").repeated(ReleaseNoteGuard::maxDepth / 3);
}

// The largest grid the guard lets through: a wide row, then rows of one cell.
QString gridAtTheLimit()
{
    const int width = 64;
    return QStringLiteral("<table><tr>") + QStringLiteral("<td>x</td>").repeated(width)
           + QStringLiteral("<tr><td>x</td>").repeated(int(ReleaseNoteGuard::maxTableCells / width) - 1);
}

// Preformatted lines up to the limit, as long as the guard reads.
QString preformattedAtTheLimit()
{
    const qsizetype width = ReleaseNoteGuard::maxLength / maxElements - 1;
    return QStringLiteral("<pre>") + (QString(width, u'x') + u'\n').repeated(maxElements);
}

// Images in one paragraph, which Qt's reader handles in time with the square of their count.
QString imagesInOneParagraph()
{
    return QStringLiteral("<p>") + QStringLiteral("a <img src=\"shot.png\"> b ").repeated(maxElements * 4);
}

const QString &made(const char *kind, const std::function<QString()> &make)
{
    static QMap<QByteArray, QString> cache;
    if (!cache.contains(kind))
        cache.insert(kind, make());
    return cache[kind];
}

void read(benchmark::State &state, const char *kind, const std::function<QString()> &make)
{
    const QString &note = made(kind, make);
    // A note past a limit logs that it was cut or flattened, once for each reading.
    QLoggingCategory::setFilterRules(QStringLiteral("com.tidalsparrow.quillmoss.ui.warning=false"));
    for (auto _ : state) {
        QStringList lines = releaseNoteLines(note);
        benchmark::DoNotOptimize(lines);
    }
    QLoggingCategory::setFilterRules(QString());
    state.counters["of_100ms"] =
        benchmark::Counter(0.1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReleaseNote_Ordinary(benchmark::State &state)
{
    read(state, "ordinary", ordinary);
}

void BM_ReleaseNote_Depth10k(benchmark::State &state)
{
    read(state, "depth10k", [] { return nested(10'000); });
}

void BM_ReleaseNote_Depth20k(benchmark::State &state)
{
    read(state, "depth20k", [] { return nested(20'000); });
}

void BM_ReleaseNote_Depth40k(benchmark::State &state)
{
    read(state, "depth40k", [] { return nested(40'000); });
}

void BM_ReleaseNote_Flat96MB(benchmark::State &state)
{
    read(state, "flat96MB", flat96MB);
}

void BM_ReleaseNote_ListAtTheLimit(benchmark::State &state)
{
    read(state, "list", listAtTheLimit);
}

void BM_ReleaseNote_DeepAtTheLimit(benchmark::State &state)
{
    read(state, "deep", deepAtTheLimit);
}

void BM_ReleaseNote_NestedTablesAtTheLimit(benchmark::State &state)
{
    read(state, "tables", nestedTablesAtTheLimit);
}

void BM_ReleaseNote_GridAtTheLimit(benchmark::State &state)
{
    read(state, "grid", gridAtTheLimit);
}

void BM_ReleaseNote_PreformattedAtTheLimit(benchmark::State &state)
{
    read(state, "preformatted", preformattedAtTheLimit);
}

void BM_ReleaseNote_ImagesInOneParagraph(benchmark::State &state)
{
    read(state, "images", imagesInOneParagraph);
}

BENCHMARK(BM_ReleaseNote_Ordinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_Depth10k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_Depth20k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_Depth40k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_Flat96MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_ListAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_DeepAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_NestedTablesAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_GridAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_PreformattedAtTheLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReleaseNote_ImagesInOneParagraph)->Unit(benchmark::kMillisecond);

} // namespace
