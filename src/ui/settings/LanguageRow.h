#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One entry of the language menu: a language by its `code` ("" for the system's) and `name`,
// or the separator, which has neither.
struct LanguageRow {
    Q_GADGET
    QML_VALUE_TYPE(languageRow)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool separator MEMBER separator)

public:
    QString code;
    QString name;
    bool separator = false;

    friend bool operator==(const LanguageRow &, const LanguageRow &) = default;
};

} // namespace quillmoss
