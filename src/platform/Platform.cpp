/*
 * Assembles the real platform in one expression, mostly from each interface's own system factory.
 * The initialisers must keep the order in which Platform declares its members. The clock is held
 * by reference and must outlive the result.
 */
#include "platform/Platform.h"

#include "platform/PlistUserDefaults.h"

namespace quillmoss {

Platform Platform::createDefault(SystemPaths paths, Clock &clock)
{
    UserFolders folders;
    // Taken once, so the program's domain, the global one and those opened later share one folder.
    const QString preferences = folders.preferences();
    return Platform{
        .paths = paths,
        .folders = folders,
        .facts = SystemFacts::fromEnvironment(),
        .defaults = PlistUserDefaults::open(preferences, UserDefaults::standardDomain()),
        .globalDefaults = PlistUserDefaults::openGlobal(preferences),
        .openDomain = [preferences](const QString &domain) -> std::unique_ptr<UserDefaults> {
            // The lambda owns its copy of the folder, so it may outlive this call. ReadOnly also
            // keeps another app's unreadable file from being moved aside.
            return PlistUserDefaults::open(preferences, domain, UserDefaults::Access::ReadOnly);
        },
        .clock = clock,
        .network = NetworkPath::system(clock),
        .volumes = VolumeInfo::system(),
        .runningApps = RunningApps::processTable(),
        .windows = WindowList::system(),
        .urls = UrlOpener::desktop(),
        .helperInstaller = HelperInstaller::system(),
        .swap = BundleSwap::system(),
        .replacer = BundleReplacer::system(),
        .copier = TreeCopier::system(paths),
        .cloner = FileCloner::system(),
        .sizes = PrivateSize::system(),
        .archiver = Archiver::system(paths),
        .folderPicker = FolderPicker::unattended(),
        .fileChooser = FileChooser::unattended(),
        .fileViewer = FileViewer::desktop(),
    };
}

} // namespace quillmoss
