#include "support/TestPlatform.h"

#include "support/FakeArchiver.h"
#include "support/FakeBundleReplacer.h"
#include "support/FakeBundleSwap.h"
#include "support/FakeDesktop.h"
#include "support/FakeFileChooser.h"
#include "support/FakeFileCloner.h"
#include "support/FakeFolderPicker.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeNetworkPath.h"
#include "support/FakePrivateSize.h"
#include "support/FakeRunningApps.h"
#include "support/FakeTreeCopier.h"
#include "support/FakeVolumeInfo.h"
#include "support/FakeWindowList.h"
#include "support/InMemoryUserDefaults.h"
#include "support/RecordingFileViewer.h"

namespace quillmoss::test {

Platform makeTestPlatform(Clock &clock)
{
    return Platform{
        .paths = SystemPaths::fromEnvironment(),
        .folders = UserFolders(),
        .facts = SystemFacts::fromEnvironment(),
        .defaults = std::make_unique<InMemoryUserDefaults>(),
        .globalDefaults =
            std::make_unique<InMemoryUserDefaults>(PropertyValue::Dictionary{}, UserDefaults::Access::ReadOnly),
        .openDomain =
            [](const QString &) {
                return std::make_unique<InMemoryUserDefaults>(PropertyValue::Dictionary{},
                                                              UserDefaults::Access::ReadOnly);
            },
        .clock = clock,
        .network = std::make_unique<FakeNetworkPath>(),
        .volumes = std::make_unique<FakeVolumeInfo>(),
        .runningApps = std::make_unique<FakeRunningApps>(),
        .windows = std::make_unique<FakeWindowList>(),
        .urls = std::make_unique<RecordingUrlOpener>(),
        .helperInstaller = std::make_unique<FakeHelperInstaller>(),
        .swap = std::make_unique<FakeBundleSwap>(),
        .replacer = std::make_unique<FakeBundleReplacer>(),
        .copier = std::make_unique<FakeTreeCopier>(),
        .cloner = std::make_unique<FakeFileCloner>(),
        .sizes = std::make_unique<FakePrivateSize>(),
        .archiver = std::make_unique<FakeArchiver>(),
        .folderPicker = std::make_unique<FakeFolderPicker>(),
        .fileChooser = std::make_unique<FakeFileChooser>(),
        .fileViewer = std::make_unique<RecordingFileViewer>(),
    };
}

} // namespace quillmoss::test
