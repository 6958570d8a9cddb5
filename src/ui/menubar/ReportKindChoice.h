#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One kind of problem the report sheet offers: its raw value and its label, untranslated.
struct ReportKindChoice {
    Q_GADGET
    QML_VALUE_TYPE(reportKindChoice)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString value;
    QString label;

    friend bool operator==(const ReportKindChoice &, const ReportKindChoice &) = default;
};

} // namespace quillmoss
