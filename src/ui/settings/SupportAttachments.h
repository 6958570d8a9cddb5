#pragma once

#include "SupportAttachment.h"
#include "core/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quillmoss {

// Reading the files the user chose for a support request: the accepted kinds, known by the
// name's ending, and the limits that bound the request body.
class SupportAttachments
{
public:
    static constexpr int maxFiles = 5;
    static constexpr qint64 maxFileBytes = 3'145'728;
    static constexpr qint64 maxTotalBytes = 4'194'304;

    // The name endings (without the dot) of the accepted kinds, for the file chooser: PNG, JPEG,
    // WebP, PDF, plain text and ZIP.
    static const QStringList &extensions();
    // The MIME type of a file name's ending; empty when it is none of the accepted kinds.
    static QString typeOf(const QString &fileName);

    // The first five paths read in order. Each file's kind and size are checked before its
    // bytes are read, so a huge file is never loaded. The error is the text the user reads; on
    // any error nothing of this choice is kept.
    static Result<QList<SupportAttachment>, QString> load(const QStringList &paths);
};

} // namespace quillmoss
