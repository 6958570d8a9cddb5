#pragma once

#include <QFont>
#include <QList>
#include <QString>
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

// A label whose text goes on after its localized part, as "Needs macOS " goes on with a
// version: the sample `after` is measured with it and named in the cache's key.
struct ColumnLabel {
    QString key;
    QString after;
};

double widestLabelWidth(LabelWidthCache &cache, const AppTranslator &translator, const QList<ColumnLabel> &labels,
                        const QFont &font, bool uppercased, double kerning, double padding, double minimum,
                        double maximum);

} // namespace quillmoss
