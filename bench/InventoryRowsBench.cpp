#include "Timed.h"
#include "support/ModelFixture.h"
#include "ui/pages/InventoryRows.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace quillmoss;

namespace {

constexpr int recordCount = 2000;

// Names as a Mac's Applications folder holds them: words, spaces, accents, digits and
// vendor-style bundle ids, mixed across every section of the list.
const QStringList words = {"Safari",  "Slack", "Café",    "Visual",  "Studio",  "Code",    "Pixel", "Notes",
                           "Zoom",    "Pages", "Numbers", "Keynote", "Fließ",   "Photo",   "Booth", "Terminal",
                           "Firefox", "Arc",   "Docker",  "Figma",   "Raycast", "Spotify", "Ñandú", "Übersicht"};

class RowsFixture : public test::ModelFixture
{
public:
    RowsFixture()
    {
        QList<AppRecord> records;
        for (int i = 0; i < recordCount; ++i) {
            const QString name =
                words[i % words.size()] + u' ' + words[(i / 7) % words.size()] + u' ' + QString::number(i);
            const QString id = QStringLiteral("com.%1.app%2").arg(words[(i / 3) % words.size()].toLower()).arg(i);
            std::optional<QString> offered;
            UpdateSource source = UpdateSource::sparkle;
            switch (i % 4) {
            case 0:
                offered = QStringLiteral("2.0");
                break;
            case 1:
                source = UpdateSource::unknown;
                break;
            case 2:
                source = UpdateSource::selfUpdating;
                break;
            default:
                break;
            }
            records.append(makeRecord(id, offered, source, name));
        }
        listRecords(*model, records);
    }

    void TestBody() override {}

    InventoryRows::Input input(const QString &query) const
    {
        return {.sections = model->statusSections(),
                .query = query,
                .isShown = [](InventoryRows::Status) { return true; },
                .collapsed = {},
                .order = InventoryRows::defaultOrder(),
                .locale = model->appLocale(),
                .displayName = [this](const InstalledApp &app) { return model->displayName(app); }};
    }

    std::unique_ptr<QuillmossModel> model = makeModel();
};

RowsFixture &fixture()
{
    static std::unique_ptr<RowsFixture> made = [] {
        test::enterTestFolders();
        return std::make_unique<RowsFixture>();
    }();
    return *made;
}

// One statusSections call over the same records: the floor every build of the rows stands on.
double sectionsSeconds()
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, bench::timed([] { benchmark::DoNotOptimize(fixture().model->statusSections()); }));
    return best;
}

void report(benchmark::State &state, double seconds, int runs)
{
    state.counters["perSections"] = (seconds / runs) / sectionsSeconds();
}

// A keystroke of search: every app's name, display name and bundle id searched.
void BM_InventoryRowsForAKeystroke(benchmark::State &state)
{
    const InventoryRows::Input input = fixture().input(QStringLiteral("caf"));
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        seconds += bench::timed([&] { benchmark::DoNotOptimize(InventoryRows::build(input)); });
        ++runs;
    }
    report(state, seconds, runs);
}
BENCHMARK(BM_InventoryRowsForAKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// A reveal: every row of every section built.
void BM_InventoryRowsForAReveal(benchmark::State &state)
{
    const InventoryRows::Input input = fixture().input({});
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        seconds += bench::timed([&] { benchmark::DoNotOptimize(InventoryRows::build(input)); });
        ++runs;
    }
    report(state, seconds, runs);
}
BENCHMARK(BM_InventoryRowsForAReveal)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
