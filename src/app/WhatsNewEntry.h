#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One cell of the What's New sheet's grid as it shows: the symbol name of its icon, and its
// title, detail and tag in the app language; an empty `badge` for no tag.
struct WhatsNewEntry {
    Q_GADGET
    QML_VALUE_TYPE(whatsNewEntry)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString badge MEMBER badge)

public:
    QString symbol;
    QString title;
    QString detail;
    QString badge;

    friend bool operator==(const WhatsNewEntry &, const WhatsNewEntry &) = default;
};

} // namespace quillmoss
