#pragma once

#include "ScannedSampleMac.h"

#include <QVariantMap>

// The headlines and empty states of the gallery, from the sample Mac's model after one scan:
// the four headlines of the Updates page (reading, updates waiting, some apps not checked,
// everything up to date), the Apps page's headline with two categories hidden, and the six empty
// states the pages show.
class GalleryHeroes
{
public:
    GalleryHeroes();
    GalleryHeroes(const GalleryHeroes &) = delete;
    GalleryHeroes &operator=(const GalleryHeroes &) = delete;

    // {headlines, inventory, emptyStates}; empty when the sample could not be made (the reason
    // is on stderr).
    QVariantMap initial() const { return m_initial; }

private:
    ScannedSampleMac m_mac;
    QVariantMap m_initial;
};
