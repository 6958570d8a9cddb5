#pragma once

#include <QFont>
#include <QStringList>

namespace quillmoss {

class AppTranslator;
class LabelWidthCache;

// The widths of the tool rows' tag and action columns, measured from their longest labels in
// the app language so that the rows of every card line up. Each combination of language, font
// and labels is measured once per process, in `cache`.
class ToolColumnWidths
{
public:
    static constexpr double narrowestTagColumn = 72;
    static constexpr double narrowestActionColumn = 104;

    static QStringList tagLabels();
    static QStringList buttonLabels();
    static QStringList statusLabels();
    static QFont tagFont();
    // Archivo Medium, or the system face when Archivo is not installed.
    static QFont buttonFont();
    static QFont statusFont();

    // The widest risk tag in capitals, kerned 0.4, plus 12, within 72 and 140.
    static double tagColumnWidth(LabelWidthCache &cache, const AppTranslator &translator);
    // The wider of the widest button title and the widest status word plus 10, within 104 and
    // 180.
    static double actionColumnWidth(LabelWidthCache &cache, const AppTranslator &translator);
};

} // namespace quillmoss
