#pragma once

#include <QByteArray>
#include <QColor>

namespace quillmoss::test {

// The bytes of a PNG file `side` pixels square, filled with `color`.
QByteArray solidPng(int side, QColor color);

} // namespace quillmoss::test
