#pragma once

#include "core/Clock.h"
#include "platform/Archiver.h"
#include "platform/BundleReplacer.h"
#include "platform/BundleSwap.h"
#include "platform/FileChooser.h"
#include "platform/FileCloner.h"
#include "platform/FileViewer.h"
#include "platform/FolderPicker.h"
#include "platform/HelperInstaller.h"
#include "platform/NetworkPath.h"
#include "platform/PrivateSize.h"
#include "platform/RunningApps.h"
#include "platform/SystemFacts.h"
#include "platform/SystemPaths.h"
#include "platform/TreeCopier.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "platform/UserFolders.h"
#include "platform/VolumeInfo.h"
#include "platform/WindowList.h"

#include <functional>
#include <memory>

namespace quillmoss {

// Opens another app's defaults domain, read-only. Never answers null: a domain that cannot be
// opened (a name that is no file name, a missing or unreadable file) reads as empty.
using DomainOpener = std::function<std::unique_ptr<UserDefaults>(const QString &domain)>;

// The stand-ins for the macOS system interfaces, built once at start-up and passed down by
// reference. Tests build one with doubles (see tests/support/TestPlatform.h), or the
// real one and replace what they must.
struct Platform {
    SystemPaths paths;
    UserFolders folders;
    SystemFacts facts;
    // The program's own domain (UserDefaults::standardDomain()), read-write.
    std::unique_ptr<UserDefaults> defaults;
    // The global domain, read-only; "AppleLanguages" falls back to the locale environment.
    std::unique_ptr<UserDefaults> globalDefaults;
    DomainOpener openDomain;
    Clock &clock = Clock::system();

    std::unique_ptr<NetworkPath> network;
    std::unique_ptr<VolumeInfo> volumes;
    // The running applications, and through processes() the one process table they and every
    // other look at processes are read from.
    std::unique_ptr<RunningApps> runningApps;
    std::unique_ptr<WindowList> windows;
    std::unique_ptr<UrlOpener> urls;
    std::unique_ptr<HelperInstaller> helperInstaller;
    std::unique_ptr<BundleSwap> swap;
    std::unique_ptr<BundleReplacer> replacer;
    std::unique_ptr<TreeCopier> copier;
    std::unique_ptr<FileCloner> cloner;
    std::unique_ptr<PrivateSize> sizes;
    std::unique_ptr<Archiver> archiver;
    // Unattended unless the program has a desktop to show its panels on.
    std::unique_ptr<FolderPicker> folderPicker;
    std::unique_ptr<FileChooser> fileChooser;
    std::unique_ptr<FileViewer> fileViewer;

    // The real platform: paths (unless given), folders and facts from the environment, defaults
    // kept as property lists in the user's preferences folder, the system clock, and the
    // system's own services, those that run tools finding them through `paths`. Make it on the
    // main thread. `clock` replaces the system clock where time must stand still.
    static Platform createDefault(SystemPaths paths = SystemPaths::fromEnvironment(), Clock &clock = Clock::system());
};

} // namespace quillmoss
