#pragma once

#include <QObject>

namespace quillmoss {

// A one-signal object a coroutine can await with qCoro(trigger, &Trigger::fired); the
// building block of the kit's waits (sleeps, joins of a shared run).
class Trigger : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void fire() { emit fired(); }

signals:
    void fired();
};

} // namespace quillmoss
