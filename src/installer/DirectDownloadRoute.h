#pragma once

#include "installer/InstallRoute.h"

#include <QUrl>

namespace quillmoss {

// The update fetched from its feed's download, checked and installed here, then verified.
class DirectDownloadRoute final : public InstallRoute
{
public:
    QCoro::Task<Answer> run(RoutedInstall &install) override;

    // Whether this route can fetch and open the download itself: an https disk image or zip
    // archive. Anything else is left to the user's browser or to brew.
    static bool isDirectDownload(const QUrl &url);
};

} // namespace quillmoss
