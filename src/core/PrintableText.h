#pragma once

#include <QStringView>

namespace quillmoss {

// Whether a name from outside holds only characters that print: no control characters (line
// breaks, tabs, NUL), no format characters (direction overrides, zero-width marks), no line or
// paragraph separators and no surrogate without its partner. A name that passes shows as
// what it is, stays on one line and cannot reorder the text around it.
bool isPrintableText(QStringView text);

} // namespace quillmoss
