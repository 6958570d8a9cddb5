/*
 * Joins the kept head and tail of brew's output into one text.
 */
#include "installer/BrewRunResult.h"

namespace quillmoss {

QString BrewRunResult::readerText() const
{
    if (linesAfterCut.isEmpty())
        return output;
    return output + u'\n' + linesAfterCut.join(u'\n');
}

} // namespace quillmoss
