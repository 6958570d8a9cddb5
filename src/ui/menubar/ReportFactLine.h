#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One fact a report sends, as the sheet's details list it: its label, untranslated, and its value.
struct ReportFactLine {
    Q_GADGET
    QML_VALUE_TYPE(reportFactLine)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const ReportFactLine &, const ReportFactLine &) = default;
};

} // namespace quillmoss
