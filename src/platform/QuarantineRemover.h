#pragma once

#include <QString>

namespace quillmoss {

// Clears the quarantine mark that downloads carry from an item and everything in it, so the
// system does not treat the installed app as a fresh download.
class QuarantineRemover
{
public:
    virtual ~QuarantineRemover() = default;

    // Best effort: an item that cannot be cleared is passed over. Blocking work.
    virtual void removeQuarantine(const QString &path) = 0;
};

} // namespace quillmoss
