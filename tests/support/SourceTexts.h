#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace quillmoss::test {

// What lupdate reads out of the program's sources: each text with the context it is looked up
// under, and what lupdate said about them.
struct SourceTexts {
    QList<std::pair<QString, QString>> texts;
    QString said;
    QString failure;
};

// The program's own wrappers of the translate calls, as lupdate's -tr-function-alias takes them.
QString programTranslateAliases();

// `aliases` names wrappers of the translate calls for lupdate to read as well.
SourceTexts extractSourceTexts(const QString &aliases = {});

// Every text the program looks up: lupdate reads a text marked for later lookup inside a call of
// one of the program's wrappers, localized(QT_TRANSLATE_NOOP(...)), only when it does not take
// the wrapper for a translate call, so this joins a reading with the wrappers and one without.
SourceTexts extractProgramTexts();

} // namespace quillmoss::test
