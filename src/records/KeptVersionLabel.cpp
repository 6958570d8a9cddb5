#include "records/KeptVersionLabel.h"

namespace quillmoss {

std::pair<QString, std::optional<QString>> splitVersionAndBuild(const QString &label)
{
    if (!label.endsWith(u')'))
        return {label, std::nullopt};
    const qsizetype open = label.lastIndexOf(u" (");
    if (open < 0)
        return {label, std::nullopt};
    const qsizetype buildStart = open + 2;
    return {label.left(open), label.mid(buildStart, label.size() - 1 - buildStart)};
}

} // namespace quillmoss
