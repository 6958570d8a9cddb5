#pragma once

#include <QByteArray>
#include <QColor>

namespace quillmoss::test {

// The ICNS file of a made-up app: one 128-pixel PNG of a rounded square shading from `top`
// to `bottom` with a light disc. Needs no GUI application.
QByteArray sampleIcns(const QColor &top, const QColor &bottom);

// A colour pair of its own for each name, so the sample apps' icons tell them apart.
QByteArray sampleIcnsFor(const QString &name);

} // namespace quillmoss::test
