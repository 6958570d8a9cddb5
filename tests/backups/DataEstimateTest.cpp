#include "backups/DataEstimate.h"
#include "backups/DataSpace.h"

#include "support/FakePrivateSize.h"
#include "support/FakeVolumeInfo.h"
#include "support/Printers.h"

#include <gtest/gtest.h>

using namespace quillmoss;
using App = DataBackup::Estimate::App;

namespace {

QStringList ids(const QList<App> &apps)
{
    QStringList found;
    for (const App &app : apps)
        found.append(app.id);
    return found;
}

} // namespace

TEST(DataEstimate, AppsWithDataLargestFirstThenByName)
{
    const QList<App> apps{
        {"a", "Notes 10", 100, 1, false}, {"b", "Empty", 0, 0, false},     {"c", "notes 2", 100, 1, false},
        {"d", "Big", 9'000, 3, true},     {"e", "Also empty", 0, 0, true}, {"f", "Notes 9", 100, 1, false},
    };
    const DataBackup::Estimate estimate = DataBackup::appsWithData(apps);
    EXPECT_EQ(ids(estimate.apps), (QStringList{"d", "c", "f", "a"}));
    EXPECT_EQ(estimate.withoutData, 2);

    const DataBackup::Estimate none = DataBackup::appsWithData({{"b", "Empty", 0, 0, false}, {"e", "E", 0, 0, false}});
    EXPECT_TRUE(none.apps.isEmpty());
    EXPECT_EQ(none.withoutData, 2);
}

TEST(DataEstimate, DefaultSelectionStopsAtTheLimit)
{
    const QList<App> apps{
        {"exact", "Exact", 5'000'000'000, 1, false},
        {"over", "Over", 5'000'000'001, 1, false},
        {"excluded", "Excluded", 10, 1, true},
        {"small", "Small", 200, 1, false},
        {"tie", "Tie", 200, 1, false},
    };
    EXPECT_EQ(DataBackup::defaultSelection(apps), 5'000'000'400);
    EXPECT_EQ(DataBackup::smallestSelected(apps).value_or(App{}).id, "small");
    EXPECT_EQ(DataBackup::smallestSelected({{"over", "Over", 5'000'000'001, 1, false}}), std::nullopt);
    EXPECT_EQ(DataBackup::defaultSelection({}), 0);
}

TEST(DataSpace, RoomOfTheVolume)
{
    test::FakeVolumeInfo volumes;
    test::FakePrivateSize sizes;
    sizes.clones = true;
    volumes.setFacts(VolumeInfo::Facts{"btrfs", false, 7'000, 50'000});
    EXPECT_EQ(DataBackup::volumeSpace("/drive", volumes, sizes), (DataBackup::Space{7'000, 7'000, 50'000, true}));

    volumes.setFacts(VolumeInfo::Facts{"ext4", false, 7'000, 0});
    EXPECT_EQ(DataBackup::volumeSpace("/drive", volumes, sizes), std::nullopt);
    volumes.setFacts(std::nullopt);
    EXPECT_EQ(DataBackup::volumeSpace("/drive", volumes, sizes), std::nullopt);
}
