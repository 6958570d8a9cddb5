#pragma once

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

// Opens a URL with the user's default handler (the browser for a web page).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // Answers whether the URL was handed to a handler that took it.
    virtual QCoro::Task<bool> open(QUrl url) = 0;

    // The desktop's opener: `opener` (xdg-open) started with the URL as its one argument.
    // Only http and https go to it: links of macOS's own schemes have no handler here and are
    // not opened. Without an opener program nothing opens.
    static std::unique_ptr<UrlOpener> desktop(QString opener);
    // xdg-open from PATH, or none.
    static std::unique_ptr<UrlOpener> desktop();
};

} // namespace quillmoss
