#pragma once

#include <QString>
#include <QStringList>

namespace quillmoss {

// The files of the faces the app carries ("Archivo-Regular", "Archivo-Medium",
// "Archivo-ExtraBold", in this order) under `resources`: each from its "Fonts" folder, else
// from the top; a face found in neither is left out.
QStringList bundledFontFiles(const QString &resources = QStringLiteral(":"));

// The same faces with their tabular figures in place of the proportional ones (every digit one
// width), under the family "Archivo Tabular", as the build makes them: for counts that change in
// place. In the same order, from the same places; a face found nowhere is left out.
QStringList tabularFontFiles(const QString &resources = QStringLiteral(":"));

// Registers all those faces for this process, once at launch before any window. A missing face or
// one that cannot be registered is passed over without a word: its text falls back to the
// system font.
void registerBundledFonts(const QString &resources = QStringLiteral(":"));

} // namespace quillmoss
