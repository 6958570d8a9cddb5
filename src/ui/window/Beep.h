#pragma once

#include <QObject>
#include <QtQml/qqml.h>

namespace quillmoss {

// The system's alert sound. Tests count the beeps instead of hearing them.
class Beep : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    QML_UNCREATABLE("Built by the program")

public:
    virtual ~Beep() = default;
    virtual void play() = 0;
};

} // namespace quillmoss
