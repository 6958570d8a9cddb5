#pragma once

#include <QQuickImageProvider>

#include <memory>

namespace quillmoss {

class AppIconImages;

// Serves the app icons views show: image://appicon/<key>, the key percent-encoded as
// AppIconPresenter::sourceFor writes it. A key no view shows and the cache lacks draws as a
// transparent square.
class AppIconProvider final : public QQuickImageProvider
{
public:
    explicit AppIconProvider(std::shared_ptr<AppIconImages> icons);

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    std::shared_ptr<AppIconImages> m_icons;
};

} // namespace quillmoss
