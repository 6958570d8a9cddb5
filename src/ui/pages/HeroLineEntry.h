#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One part of a headline's line of facts: its text, whether it is a link, and whether a dot
// separates it from the part before.
struct HeroLineEntry {
    Q_GADGET
    QML_VALUE_TYPE(heroLineEntry)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool isLink MEMBER isLink)
    Q_PROPERTY(bool dotBefore MEMBER dotBefore)

public:
    QString text;
    bool isLink = false;
    bool dotBefore = false;

    friend bool operator==(const HeroLineEntry &, const HeroLineEntry &) = default;
};

} // namespace quillmoss
