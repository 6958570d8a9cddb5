#include "tools/BrewLinkage.h"

#include "tools/ToolText.h"

#include <optional>

namespace quillmoss {

QStringList brokenLinkageFormulae(QStringView text)
{
    static constexpr QStringView heading = u"==> Checking ";
    static constexpr QStringView headingEnd = u" linkage";
    QStringList broken;
    std::optional<QString> current;
    for (const QStringView piece : text.split(u'\n')) {
        const QStringView line = trimmedBlanks(piece);
        if (line.startsWith(heading) && line.endsWith(headingEnd)) {
            // A heading too short to hold a name names no formula.
            const qsizetype length = line.size() - heading.size() - headingEnd.size();
            current = length > 0 ? std::optional(line.sliced(heading.size(), length).toString()) : std::nullopt;
        } else if (line.startsWith(u"Broken dependencies") && current && !broken.contains(*current)) {
            broken.append(*current);
        }
    }
    return broken;
}

} // namespace quillmoss
