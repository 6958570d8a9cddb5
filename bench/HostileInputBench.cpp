#include "feeds/AppcastFetcher.h"
#include "platform/PropertyList.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <functional>

using namespace quillmoss;

// Inputs that once stalled the readers: one container with very many items or entries, one
// element with very many attributes. Each family runs at two sizes ten times apart; read time
// that grows linearly shows as a steady time per item ("per_item") and an O(N) fit. The
// baselines are the raw parse of the same bytes (libplist's binary parser, a bare pass of Qt's
// XML reader), measured in the same run.

namespace {

QByteArray attributes(int count)
{
    QByteArray out;
    out.reserve(qsizetype(count) * 12);
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"\"";
    return out;
}

// Made once per kind and size: building a million-attribute document must not be measured.
const QByteArray &made(const char *kind, int count, const std::function<QByteArray(int)> &make)
{
    static QMap<QByteArray, QByteArray> cache;
    const QByteArray key = QByteArray(kind) + '/' + QByteArray::number(count);
    if (!cache.contains(key))
        cache.insert(key, make(count));
    return cache[key];
}

// count references to one shared object, as libplist's writer lays out an array of equal values.
QByteArray binaryArray(int count)
{
    return *PropertyList::write(PropertyValue(PropertyValue::Array(count, PropertyValue(true))),
                                PropertyList::Format::Binary);
}

QByteArray binaryDictionary(int count)
{
    PropertyValue::Dictionary entries;
    for (int i = 0; i < count; ++i)
        entries.insert(QString::number(i), PropertyValue(i));
    return *PropertyList::write(PropertyValue(entries), PropertyList::Format::Binary);
}

QByteArray xmlArray(int count)
{
    return "<plist version=\"1.0\"><array>" + QByteArray("<true/>").repeated(count) + "</array></plist>";
}

QByteArray xmlDictionary(int count)
{
    QByteArray out = "<plist version=\"1.0\"><dict>";
    for (int i = 0; i < count; ++i)
        out += "<key>" + QByteArray::number(i) + "</key><integer>" + QByteArray::number(i) + "</integer>";
    return out + "</dict></plist>";
}

// Read in full up to 256 attributes; refused unread above.
QByteArray plistAttributes(int count)
{
    return "<plist" + attributes(count) + "><true/></plist>";
}

QByteArray appcastAttributes(int count)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\"><channel><item>"
           "<sparkle:version>2.0</sparkle:version><enclosure url=\"https://cdn.example.com/App.zip\""
           + attributes(count - 1) + "/></item></channel></rss>\n";
}

// As many attributes, eight to an element: the bytes a reader has to get through anyway.
QByteArray spreadAttributes(int count)
{
    QByteArray out = "<r>";
    for (int i = 0; i < count; i += 8)
        out += "<e" + attributes(8) + "/>";
    return out + "</r>";
}

void report(benchmark::State &state, const QByteArray &bytes)
{
    const auto count = double(state.range(0));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["per_item"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void readPlist(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        auto value = PropertyList::read(bytes);
        benchmark::DoNotOptimize(value);
    }
    report(state, bytes);
}

void plainXmlPass(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        QXmlStreamReader reader(bytes);
        int tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    report(state, bytes);
}

void BM_BinaryArrayRawParse(benchmark::State &state)
{
    const QByteArray &bytes = made("binaryArray", int(state.range(0)), binaryArray);
    for (auto _ : state) {
        plist_t root = nullptr;
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &root);
        benchmark::DoNotOptimize(root);
        plist_free(root);
    }
    report(state, bytes);
}

void BM_BinaryArrayRead(benchmark::State &state)
{
    readPlist(state, made("binaryArray", int(state.range(0)), binaryArray));
}

void BM_BinaryDictionaryRead(benchmark::State &state)
{
    readPlist(state, made("binaryDictionary", int(state.range(0)), binaryDictionary));
}

void BM_XmlArrayRead(benchmark::State &state)
{
    readPlist(state, made("xmlArray", int(state.range(0)), xmlArray));
}

void BM_XmlDictionaryPlainPass(benchmark::State &state)
{
    plainXmlPass(state, made("xmlDictionary", int(state.range(0)), xmlDictionary));
}

void BM_XmlDictionaryRead(benchmark::State &state)
{
    readPlist(state, made("xmlDictionary", int(state.range(0)), xmlDictionary));
}

void BM_SpreadAttributesPlainPass(benchmark::State &state)
{
    plainXmlPass(state, made("spread", int(state.range(0)), spreadAttributes));
}

void BM_PlistAttributesRead(benchmark::State &state)
{
    readPlist(state, made("plistAttributes", int(state.range(0)), plistAttributes));
}

void BM_AppcastAttributesRead(benchmark::State &state)
{
    const QByteArray &bytes = made("appcastAttributes", int(state.range(0)), appcastAttributes);
    const QUrl feedURL(QStringLiteral("https://example.com/appcast.xml"));
    for (auto _ : state) {
        auto items = AppcastFetcher::parse(bytes, feedURL);
        benchmark::DoNotOptimize(items);
    }
    report(state, bytes);
}

void itemCounts(benchmark::internal::Benchmark *family)
{
    family->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// The most a reader accepts, and far more.
void attributeCounts(benchmark::internal::Benchmark *family)
{
    family->Arg(256)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_BinaryArrayRawParse)->Apply(itemCounts);
BENCHMARK(BM_BinaryArrayRead)->Apply(itemCounts);
BENCHMARK(BM_BinaryDictionaryRead)->Apply(itemCounts);
BENCHMARK(BM_XmlArrayRead)->Apply(itemCounts);
BENCHMARK(BM_XmlDictionaryPlainPass)->Apply(itemCounts);
BENCHMARK(BM_XmlDictionaryRead)->Apply(itemCounts);
BENCHMARK(BM_SpreadAttributesPlainPass)->Apply(attributeCounts);
BENCHMARK(BM_PlistAttributesRead)->Apply(attributeCounts);
BENCHMARK(BM_AppcastAttributesRead)->Apply(attributeCounts);

} // namespace
