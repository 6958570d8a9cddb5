#include "ui/detail/ReleaseNoteDocument.h"

#include <QUrl>
#include <QVariant>

namespace quillmoss {

// An empty variant answers every request, so nothing is loaded.
QVariant ReleaseNoteDocument::loadResource(int, const QUrl &)
{
    return {};
}

} // namespace quillmoss
