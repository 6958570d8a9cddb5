#pragma once

#include "platform/UrlOpener.h"

#include <QString>

#include <functional>
#include <memory>

namespace quillmoss {

// An opener that never fails in silence: a link that does not open is told to the user through
// `tell`, once per press, in the program's words: a place only a Mac has (a System Settings
// pane, the App Store) is named as missing here; a page no browser took is named with its
// address. Main thread.
class TellingUrlOpener final : public UrlOpener
{
public:
    using Tell = std::function<void(const QString &message)>;

    // `inner` does the opening.
    TellingUrlOpener(std::unique_ptr<UrlOpener> inner, Tell tell);

    QCoro::Task<bool> open(QUrl url) override;
    QCoro::Task<bool> openFirst(QList<QUrl> links) override;

    // What the window says when `url` did not open, in the app language.
    static QString notOpenedText(const QUrl &url);

private:
    void tellNotOpened(const QUrl &url);

    std::unique_ptr<UrlOpener> m_inner;
    Tell m_tell;
};

} // namespace quillmoss
