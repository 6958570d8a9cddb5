#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>

namespace quillmoss {

// Opens a URL with the user's default handler (the browser for a web page).
class UrlOpener : public QObject
{
    Q_OBJECT

public:
    // The places of a Mac a link can lead to that this system has no counterpart of.
    enum class MacPlace { none, systemSettings, appStore };

    virtual ~UrlOpener() = default;
    // Answers whether the URL was handed to a handler that took it.
    virtual QCoro::Task<bool> open(QUrl url) = 0;
    // Opens the first of `links` that opens; the rest are not tried. Answers whether one opened.
    // One press may offer several links to one place (System Settings names its panes
    // differently across versions): an opener that tells the user about a failure tells once.
    virtual QCoro::Task<bool> openFirst(QList<QUrl> links);

    // Where `url` leads when it is one of macOS's own places, else `none`.
    static MacPlace macPlace(const QUrl &url);

    // The desktop's opener: `opener` (xdg-open) started with the URL as its one argument.
    // Only http and https go to it: links of macOS's own schemes have no handler here and are
    // not opened. Without an opener program nothing opens.
    static std::unique_ptr<UrlOpener> desktop(QString opener);
    // xdg-open from PATH, or none.
    static std::unique_ptr<UrlOpener> desktop();
};

} // namespace quillmoss
