#pragma once

#include <QTextDocument>

namespace quillmoss {

// A rich-text document for release notes, which come from outside: nothing they point at
// (images, style sheets) is fetched or read from disk, whatever its address. Made and read on
// any thread: it declares nothing for moc, and QTextDocument is reentrant.
class ReleaseNoteDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace quillmoss
