#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

// Which installed application the desktop would open a link with, without opening it.
class UrlHandlers : public QObject
{
    Q_OBJECT

public:
    virtual ~UrlHandlers() = default;

    // The application that opens links of `url`'s scheme: the path of its desktop entry here,
    // of its bundle on a Mac. Nothing when no application is registered for the scheme or the
    // desktop cannot be asked.
    virtual QCoro::Task<std::optional<QString>> applicationFor(QUrl url) const = 0;

    // The desktop's answer: `xdgMime` (xdg-mime) asked for the default handler of the scheme,
    // and the desktop entry it names looked up among the applications folders of the XDG data
    // folders. Without the program nothing is found.
    static std::unique_ptr<UrlHandlers> desktop(QString xdgMime);
    // xdg-mime from PATH, or none.
    static std::unique_ptr<UrlHandlers> desktop();
};

} // namespace quillmoss
