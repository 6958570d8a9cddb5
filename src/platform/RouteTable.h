#pragma once

#include <QByteArrayView>
#include <QString>

namespace quillmoss {

// Whether a kernel IPv4 route table (the text of /proc/net/route) holds a default route that
// is up: destination and mask 0.0.0.0 with the "up" flag. Lines that do not parse are skipped.
bool hasDefaultRoute(QByteArrayView table);

// hasDefaultRoute of the file; false when it cannot be read.
bool readDefaultRoute(const QString &routeFile);

} // namespace quillmoss
