#pragma once

#include <QTextDocument>

namespace quillmoss {

// A rich-text document for release notes, which come from outside: nothing they point at
// (images, style sheets) is fetched or read from disk, whatever its address.
class ReleaseNoteDocument final : public QTextDocument
{
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace quillmoss
