#pragma once

#include <QFont>
#include <QStringList>

namespace quillmoss {

class AppTranslator;
class LabelWidthCache;

// The width of a column that fits the widest of `labels` (their localization keys), each
// resolved in the app language and, when `uppercased`, written in capitals of the app locale,
// set in `font` with `kerning` points added after every character: the widest advance rounded
// up, plus `padding`, within `minimum` and `maximum`. The rounded width is measured once per
// app locale, font, case and labels and kept in `cache`; no labels measure 0.
double widestLabelWidth(LabelWidthCache &cache, const AppTranslator &translator, const QStringList &labels,
                        const QFont &font, bool uppercased, double kerning, double padding, double minimum,
                        double maximum);

} // namespace quillmoss
