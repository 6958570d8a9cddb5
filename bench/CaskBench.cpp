#include "catalogs/CaskIndex.h"
#include "catalogs/HomebrewCatalog.h"
#include "support/CaskIndexGenerator.h"

#include <QByteArray>
#include <QFile>
#include <QSet>
#include <QString>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <string_view>

using namespace quillmoss;

namespace {

const QByteArray &index()
{
    // Padded as the loader keeps it, so the reader works on the bytes in place.
    static const QByteArray bytes = [] {
        QByteArray document = test::CaskIndexGenerator().document();
        CaskIndex::reservePadding(document);
        return document;
    }();
    return bytes;
}

// What the update check would pass for a Mac with 300 apps, about one in 25 casks concerning it.
QSet<QString> relevantNames()
{
    QSet<QString> names;
    for (int i = 0; i < 300; ++i)
        names.insert(test::CaskIndexGenerator::token(i * 25).toLower());
    return names;
}

// Restarts the kernel's peak resident-memory count, so a peak measures one benchmark and not
// the generation of the document before it.
void resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// Peak resident memory of the process since the last reset, in KiB.
long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void BM_CaskCatalogueBuild(benchmark::State &state)
{
    const QByteArray &bytes = index();
    const QSet<QString> relevant = relevantNames();
    resetPeakResident();
    const long before = peakResidentKiB();
    qsizetype entries = 0;
    for (auto _ : state) {
        const HomebrewCatalog catalog = HomebrewCatalog::build(bytes, relevant, {14, 6, 1}, true);
        entries = catalog.byToken.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
    state.counters["fileMB"] = double(bytes.size()) / 1e6;
    state.counters["peakIncreaseMB"] = double(peakResidentKiB() - before) * 1024 / 1e6;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CaskCatalogueBuild)->Unit(benchmark::kMillisecond);

// An index whose casks all install the same app, as a hostile or broken index could: the app's
// owner must be settled without comparing every claimant with every other.
QByteArray oneAppIndex(int casks)
{
    QByteArray document = "[";
    for (int i = 0; i < casks; ++i) {
        if (i > 0)
            document += ',';
        document +=
            R"({"token":"foo-)" + QByteArray::number(i) + R"(","version":"1.0","artifacts":[{"app":["Foo.app"]}]})";
    }
    document += ']';
    CaskIndex::reservePadding(document);
    return document;
}

// Linear growth shows as the same time per cask (items_per_second) for both counts, and as a
// good fit of the linear model (the _BigO and _RMS rows).
void BM_CaskCatalogueOneAppClaimedBy(benchmark::State &state)
{
    const int casks = int(state.range(0));
    const QByteArray bytes = oneAppIndex(casks);
    const QSet<QString> relevant{QStringLiteral("foo.app")};
    for (auto _ : state) {
        const HomebrewCatalog catalog = HomebrewCatalog::build(bytes, relevant, {14, 6, 1}, true);
        benchmark::DoNotOptimize(catalog.ambiguousAppFiles.size());
    }
    state.SetComplexityN(casks);
    state.SetItemsProcessed(int64_t(state.iterations()) * casks);
}
BENCHMARK(BM_CaskCatalogueOneAppClaimedBy)
    ->Arg(20'000)
    ->Arg(200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The decoding alone, to tell the reader's share from the builder's.
void BM_CaskIndexDecode(benchmark::State &state)
{
    const QByteArray &bytes = index();
    for (auto _ : state) {
        std::optional<CaskIndex> decoded = CaskIndex::decode(bytes);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CaskIndexDecode)->Unit(benchmark::kMillisecond);

// The floor: one on-demand pass that touches every cask's token and version, as a scan would
// run it: once, with a parser of its own (a parser kept between scans would hold four bytes
// of index per byte of document for the program's life).
void BM_CaskTokenVersionPass(benchmark::State &state)
{
    const QByteArray &bytes = index();
    const simdjson::padded_string_view padded(bytes.constData(), size_t(bytes.size()), size_t(bytes.capacity()));
    for (auto _ : state) {
        size_t touched = 0;
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(padded);
        for (auto cask : document.get_array()) {
            std::string_view token;
            std::string_view version;
            simdjson::ondemand::object object = cask.get_object();
            for (auto field : object) {
                std::string_view key = field.unescaped_key();
                if (key == "token")
                    token = field.value().get_string();
                else if (key == "version" && field.value().type() == simdjson::ondemand::json_type::string)
                    version = field.value().get_string();
            }
            touched += token.size() + version.size();
        }
        benchmark::DoNotOptimize(touched);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_CaskTokenVersionPass)->Unit(benchmark::kMillisecond);

// For reference only: the same pass with a parser already warmed by earlier iterations, which
// leaves out the first touch of the parser's index memory that every real scan pays.
void BM_CaskTokenVersionPassWarmParser(benchmark::State &state)
{
    const QByteArray &bytes = index();
    const simdjson::padded_string_view padded(bytes.constData(), size_t(bytes.size()), size_t(bytes.capacity()));
    simdjson::ondemand::parser parser;
    for (auto _ : state) {
        size_t touched = 0;
        simdjson::ondemand::document document = parser.iterate(padded);
        for (auto cask : document.get_array()) {
            for (auto field : cask.get_object()) {
                std::string_view key = field.unescaped_key();
                if (key == "token"
                    || (key == "version" && field.value().type() == simdjson::ondemand::json_type::string))
                    touched += std::string_view(field.value().get_string()).size();
            }
        }
        benchmark::DoNotOptimize(touched);
    }
}
BENCHMARK(BM_CaskTokenVersionPassWarmParser)->Unit(benchmark::kMillisecond);

} // namespace
