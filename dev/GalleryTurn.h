#pragma once

#include <QObject>

#include <functional>
#include <utility>

// What a strip sheet's turn() asks of the sample behind it where QML has no way in:
// `turn(true)` makes the change the strip shows, `turn(false)` undoes it, so the next
// appearance starts from the same picture.
class GalleryTurn : public QObject
{
    Q_OBJECT

public:
    explicit GalleryTurn(std::function<void(bool)> act)
        : m_act(std::move(act))
    {}

    Q_INVOKABLE void turn(bool on) { m_act(on); }

private:
    std::function<void(bool)> m_act;
};
