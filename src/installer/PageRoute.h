#pragma once

#include "installer/InstallRoute.h"

namespace quillmoss {

// The update handed to a page the user finishes it on; nothing is installed here.
class PageRoute final : public InstallRoute
{
public:
    enum class Page {
        // The store's page of the app (its updates page when the lookup gave none): the app
        // is left alone and nothing is answered.
        store,
        // The release's page on GitHub: the update is answered as not actionable here.
        releaseNotes,
    };

    explicit PageRoute(Page page);

    QCoro::Task<Answer> run(RoutedInstall &install) override;

private:
    Page m_page;
};

} // namespace quillmoss
