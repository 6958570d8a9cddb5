#pragma once

#include <QObject>
#include <QVariantMap>

#include <memory>

// The chrome sheet of the gallery: the main window's sidebar, header bar and status pill over
// the sample Mac's model after one scan. Two copies of the sample stand side by side, one left
// as the scan left it (with one app ignored and two picked), one caught scanning with three
// updates queued, so every face shows at once.
class GalleryChrome
{
public:
    GalleryChrome();
    GalleryChrome(const GalleryChrome &) = delete;
    GalleryChrome &operator=(const GalleryChrome &) = delete;
    ~GalleryChrome();

    // The presenters the sheet lays out, by name; empty when a sample could not be made (the
    // reason is on stderr).
    QVariantMap parts() const { return m_parts; }

private:
    class Mac;

    void showIdle(Mac &mac);
    void showBusy(Mac &mac);

    std::unique_ptr<Mac> m_idle;
    std::unique_ptr<Mac> m_busy;
    QVariantMap m_parts;
};
