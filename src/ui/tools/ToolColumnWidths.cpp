/*
 * Supplies the labels and fonts of the tool rows' tag and action columns and computes the widths
 * from them. Both width functions pass the untranslated labels with a translator to
 * widestLabelWidth(), along with the shared cache. The label lists and fonts therefore have to
 * match what the rows draw, or the columns will not fit their contents.
 */
#include "ui/tools/ToolColumnWidths.h"

#include "ui/foundation/Typography.h"
#include "ui/foundation/WidestLabelWidth.h"

#include <QFontDatabase>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace quillmoss {

namespace {

// Whole sizes are pixel sizes, so the screen's DPI plays no part.
constexpr double anyDpi = 96;
// Leaves the two partial widths of the action column without an upper limit, so that only its
// final clamp cuts them.
constexpr double unbounded = std::numeric_limits<double>::max();

} // namespace

QStringList ToolColumnWidths::tagLabels()
{
    // QT_TRANSLATE_NOOP marks the words for translation but leaves them in English; the translator
    // is applied when they are measured.
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Major")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Service")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Dependency"))};
}

QStringList ToolColumnWidths::buttonLabels()
{
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "update")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "try again"))};
}

QStringList ToolColumnWidths::statusLabels()
{
    return {QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "queued")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "updating")),
            QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "updated"))};
}

QFont ToolColumnWidths::tagFont()
{
    return Typography::font(Typography::SystemMonospaced, 10, QFont::Medium, 0, anyDpi);
}

QFont ToolColumnWidths::buttonFont()
{
    const bool archivo = QFontDatabase::families().contains(QStringLiteral("Archivo"));
    return Typography::font(archivo ? Typography::ArchivoMedium : Typography::System, 13, QFont::Medium, 0, anyDpi);
}

QFont ToolColumnWidths::statusFont()
{
    return Typography::font(Typography::SystemMonospaced, 11, QFont::Normal, 0, anyDpi);
}

double ToolColumnWidths::tagColumnWidth(LabelWidthCache &cache, const AppTranslator &translator)
{
    return widestLabelWidth(cache, translator, tagLabels(), tagFont(), true, 0.4, 12, narrowestTagColumn, 140);
}

double ToolColumnWidths::actionColumnWidth(LabelWidthCache &cache, const AppTranslator &translator)
{
    const double buttons = widestLabelWidth(cache, translator, buttonLabels(), buttonFont(), false, 0, 0, 0, unbounded);
    const double statuses =
        widestLabelWidth(cache, translator, statusLabels(), statusFont(), false, 0.22, 0, 0, unbounded);
    // The 10 is added only to a measured width, so a result of 0 stays 0.
    const double status = statuses > 0 ? statuses + 10 : 0;
    // Buttons of 90 and statuses of 100 give max(90, 110) = 110. Buttons of 60 and statuses of 70
    // give 80, which is raised to 104, and 200 would be cut to 180.
    return std::clamp(std::max(buttons, status), narrowestActionColumn, 180.0);
}

} // namespace quillmoss
