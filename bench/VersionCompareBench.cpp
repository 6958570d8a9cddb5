/*
 * Times version comparison over one shared list of a million text pairs, at three levels: a plain
 * string compare as the floor, the bare comparator, and the newer-than check built for whole
 * entries. The list is made on first use from a fixed seed and then only read, so the three
 * figures rest on the same input. Each benchmark fetches the list before its timed loop, sums the
 * outcomes so the work has a visible result, and passes its state to a common report that turns
 * iteration time into time per comparison.
 */
#include "core/VersionComparator.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

using namespace quillmoss;

namespace {

// Also the number report() divides by, so the list must hold exactly this many pairs.
constexpr std::size_t pairCount = 1'000'000;

// Versions as the program meets them, then a generated mix of dotted numbers, pre-release
// words and builds, so the figure covers both the common short texts and odd ones.
std::vector<std::pair<QString, QString>> makePairs()
{
    const QStringList written = {
        QStringLiteral("1.10"),
        QStringLiteral("1.9"),
        QStringLiteral("2.0b3"),
        QStringLiteral("2.0b10"),
        QStringLiteral("1.0-Beta"),
        QStringLiteral("1.0-beta"),
        QStringLiteral("12345678901234567890.1"),
        QStringLiteral("Version 3.1 (4512)"),
        QStringLiteral("1.4,200"),
        QStringLiteral("2.0+build.5"),
        QStringLiteral("1.2.3-arm64"),
        QStringLiteral("3.0 Apple Silicon"),
        QStringLiteral("v1.2"),
        QStringLiteral("1.2 Universal (123)"),
        QStringLiteral("007"),
        QStringLiteral("2024.3"),
    };
    const QStringList words = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("rc"), QStringLiteral("beta"),
                               QStringLiteral("alpha")};
    // A fixed seed makes a rerun of the same build compare the same pairs, which keeps figures
    // from two runs comparable.
    QRandomGenerator random(20261212);
    auto generated = [&] {
        QString text = QString::number(random.bounded(30));
        const int parts = 1 + random.bounded(3);
        for (int i = 0; i < parts; ++i)
            text += u'.' + QString::number(random.bounded(200));
        // About one text in five gets a word and number stuck on without a separator, such as
        // "12.40rc3".
        if (random.bounded(5) == 0)
            text += words[random.bounded(words.size())] + QString::number(random.bounded(12));
        return text;
    };
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(pairCount);
    for (std::size_t i = 0; i < pairCount; ++i) {
        // Every fourth pair, 250,000 in all, comes from the written list. The two picks are
        // independent, so a text can meet itself.
        if (i % 4 == 0)
            pairs.emplace_back(written[random.bounded(written.size())], written[random.bounded(written.size())]);
        else
            pairs.emplace_back(generated(), generated());
    }
    return pairs;
}

const std::vector<std::pair<QString, QString>> &pairs()
{
    // Built once, by whichever benchmark asks first; the reference stays good until the program
    // exits.
    static const auto made = makePairs();
    return made;
}

// Call it after the timed loop. An iteration of 85 ms over the million pairs comes out as 85n.
void report(benchmark::State &state)
{
    // Seconds per comparison, printed with an SI prefix ("85n" is 85 ns).
    state.counters["per_compare"] = benchmark::Counter(
        static_cast<double>(pairCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: a plain text comparison of the same pairs.
void BM_PlainTextCompare(benchmark::State &state)
{
    const auto &all = pairs();
    for (auto _ : state) {
        int sum = 0;
        for (const auto &[a, b] : all)
            sum += QString::compare(a, b) < 0;
        // Without this the compiler could drop the unused sum and the comparisons with it.
        benchmark::DoNotOptimize(sum);
    }
    report(state);
}
BENCHMARK(BM_PlainTextCompare)->Unit(benchmark::kMillisecond);

void BM_CompareVersions(benchmark::State &state)
{
    const auto &all = pairs();
    for (auto _ : state) {
        int sum = 0;
        for (const auto &[a, b] : all)
            sum += VersionComparator::compareVersions(a, b) == VersionOrder::descending;
        benchmark::DoNotOptimize(sum);
    }
    report(state);
}
BENCHMARK(BM_CompareVersions)->Unit(benchmark::kMillisecond);

void BM_ComparePairsWithCleaning(benchmark::State &state)
{
    const auto &all = pairs();
    for (auto _ : state) {
        int sum = 0;
        for (const auto &[a, b] : all)
            sum += VersionComparator::isNewerVersion(a, std::nullopt, b, std::nullopt);
        benchmark::DoNotOptimize(sum);
    }
    report(state);
}
BENCHMARK(BM_ComparePairsWithCleaning)->Unit(benchmark::kMillisecond);

} // namespace
