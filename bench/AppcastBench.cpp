#include "feeds/AppcastFetcher.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

using namespace quillmoss;

namespace {

constexpr int itemCount = 500;

// An appcast as large feeds write them: every release with notes as CDATA, a minimum system,
// a date, a signed enclosure and a few deltas; some on a beta channel, a few Apple-silicon
// only. About 1 MB.
QByteArray makeFeed()
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                  "<rss version=\"2.0\" xmlns:sparkle=\"https://example.com/xml-namespaces/appcast\">\n"
                                  "<channel><title>Sample App</title><link>https://example.com/appcast.xml</link>\n");
    const QString notes =
        QStringLiteral("<li>Fixed a problem where the window would not remember its size.</li>").repeated(12);
    for (int i = itemCount; i > 0; --i) {
        const QString build = QString::number(1000 + i);
        const QString version = QStringLiteral("%1.%2.%3").arg(i / 100).arg(i / 10 % 10).arg(i % 10);
        text += QStringLiteral("<item><title>Version %1</title>").arg(version);
        text += QStringLiteral(
                    "<sparkle:version>%1</sparkle:version><sparkle:shortVersionString>%2</sparkle:shortVersionString>")
                    .arg(build, version);
        if (i % 7 == 0)
            text += QStringLiteral("<sparkle:channel>beta</sparkle:channel>");
        if (i % 11 == 0)
            text += QStringLiteral("<sparkle:hardwareRequirements>arm64</sparkle:hardwareRequirements>");
        text += QStringLiteral("<sparkle:minimumSystemVersion>%1.0</sparkle:minimumSystemVersion>").arg(10 + i % 6);
        text += QStringLiteral("<sparkle:releaseNotesLink>https://example.com/notes/%1.html</sparkle:releaseNotesLink>")
                    .arg(version);
        text += QStringLiteral("<description><![CDATA[<h2>%1</h2><ul>%2</ul>]]></description>").arg(version, notes);
        text += QStringLiteral("<pubDate>Tue, 10 Jun 2025 14:30:00 +0200</pubDate>");
        text +=
            QStringLiteral(
                "<enclosure url=\"https://cdn.example.com/App-%1.zip\" length=\"%2\" type=\"application/octet-stream\""
                " sparkle:edSignature=\"%3\"/>")
                .arg(version)
                .arg(40'000'000 + i)
                .arg(QStringLiteral("A").repeated(88));
        text += QStringLiteral("<sparkle:deltas>");
        for (int d = 1; d <= 3; ++d)
            text +=
                QStringLiteral(
                    "<enclosure url=\"https://cdn.example.com/App-%1-%2.delta\" sparkle:deltaFrom=\"%2\" length=\"%3\""
                    " sparkle:edSignature=\"%4\"/>")
                    .arg(build)
                    .arg(1000 + i - d)
                    .arg(900'000 + d)
                    .arg(QStringLiteral("B").repeated(88));
        text += QStringLiteral("</sparkle:deltas></item>\n");
    }
    text += QStringLiteral("</channel></rss>\n");
    return text.toUtf8();
}

const QByteArray &feed()
{
    static const QByteArray made = makeFeed();
    return made;
}

void report(benchmark::State &state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * feed().size());
    state.counters["feed_bytes"] = static_cast<double>(feed().size());
}

// The floor: one pass of the XML reader over the same bytes, looking at nothing.
void BM_PlainXmlPass(benchmark::State &state)
{
    for (auto _ : state) {
        QXmlStreamReader reader(feed());
        reader.setNamespaceProcessing(false);
        int tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    report(state);
}
BENCHMARK(BM_PlainXmlPass)->Unit(benchmark::kMillisecond);

void BM_AppcastReadAndSelect(benchmark::State &state)
{
    const QUrl feedURL(QStringLiteral("https://example.com/appcast.xml"));
    const std::optional<QString> build = QStringLiteral("1499");
    for (auto _ : state) {
        auto selection = AppcastFetcher::select(feed(), feedURL, MacOSVersion{14, 5, 0}, std::nullopt, build, false);
        benchmark::DoNotOptimize(selection);
    }
    report(state);
}
BENCHMARK(BM_AppcastReadAndSelect)->Unit(benchmark::kMillisecond);

} // namespace
