#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One numbered step under the What's New sheet's preview: its `number` as shown ("01") and its
// `text` in the app language.
struct WhatsNewStep {
    Q_GADGET
    QML_VALUE_TYPE(whatsNewStep)
    Q_PROPERTY(QString number MEMBER number)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString number;
    QString text;

    friend bool operator==(const WhatsNewStep &, const WhatsNewStep &) = default;
};

} // namespace quillmoss
