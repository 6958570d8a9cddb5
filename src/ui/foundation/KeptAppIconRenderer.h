#pragma once

#include <QByteArray>
#include <QString>

namespace quillmoss {

// The icon the backup store keeps beside an app's versions, so a deleted app still shows by
// its picture: the bundle's icon file when Qt can read it, else the generic app icon, as a PNG
// of 128 × 128 pixels, RGBA with 8 bits a sample. Empty in a run without a GUI application,
// which draws nothing; the store asks again on its next reconcile. Any thread.
QByteArray keptAppIconPng(const QString &bundlePath);

} // namespace quillmoss
