/*
 * Builds the What's New presenter over the sample's model and defaults and calls appear() at once,
 * so the sheet is ready when presenter() is read.
 */
#include "GalleryWhatsNew.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"

using namespace quillmoss;

GalleryWhatsNew::GalleryWhatsNew()
{
    if (!m_mac.isReady())
        return;
    m_presenter = std::make_unique<WhatsNewPresenter>(
        WhatsNewPresenter::Stores{.model = m_mac.wiring().model(), .defaults = *m_mac.wiring().platform().defaults});
    m_presenter->appear();
}

GalleryWhatsNew::~GalleryWhatsNew() = default;
