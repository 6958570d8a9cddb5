#pragma once

#include <QUrl>

namespace quillmoss {

// What the installer needs decided before anything is fetched.
struct UpdateInstaller {
    // Whether the installer can fetch and open this download itself: an https disk image or
    // zip archive. Anything else is left to the user's browser or to brew.
    static bool isDirectDownload(const QUrl &url);
};

} // namespace quillmoss
