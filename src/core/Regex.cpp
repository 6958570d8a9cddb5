#include "core/Regex.h"

#include <QtGlobal>

namespace quillmoss {

QRegularExpression compileRegex(const QString &pattern, QRegularExpression::PatternOptions options)
{
    QRegularExpression regex(pattern, options);
    if (!regex.isValid())
        qFatal("Invalid regular expression %s: %s at offset %lld", qPrintable(pattern), qPrintable(regex.errorString()),
               static_cast<long long>(regex.patternErrorOffset()));
    // Compile now rather than at the first match; copies share the compiled pattern.
    regex.optimize();
    return regex;
}

} // namespace quillmoss
