#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace quillmoss {

// `moment` in `zone` with the fields of an ICU date skeleton ("jmm", "MMMdjmm") in the order and
// punctuation `locale` gives them.
QString formatBySkeleton(const QDateTime &moment, QStringView skeleton, const QLocale &locale, const QTimeZone &zone);

} // namespace quillmoss
