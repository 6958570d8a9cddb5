#pragma once

#include <QFont>
#include <QString>

namespace quillmoss {

// The PostScript name of the face `font` resolves to ("DejaVuSansMono-Bold"), read from the
// face's naming table; where the table names none, its family and style with the spaces left
// out, joined by "-".
QString fontPostScriptName(const QFont &font);

} // namespace quillmoss
