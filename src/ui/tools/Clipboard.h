#pragma once

#include <QString>

namespace quillmoss {

// The general pasteboard, as far as the app writes to it: plain text only.
class Clipboard
{
public:
    virtual ~Clipboard() = default;
    // Replaces whatever the pasteboard held with `text`.
    virtual void putText(const QString &text) = 0;
};

} // namespace quillmoss
