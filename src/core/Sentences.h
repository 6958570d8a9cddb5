#pragma once

#include <QLocale>
#include <QStringList>

namespace quillmoss {

// Sentences resolved one by one, joined into one text: a space between them, or nothing in
// Japanese and Chinese, whose sentences end in a full-width stop. Empty parts are left out.
QString joinSentences(const QStringList &sentences, const QLocale &locale);

} // namespace quillmoss
