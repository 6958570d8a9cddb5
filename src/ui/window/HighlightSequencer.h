#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace quillmoss {

class Clock;
class QuillmossModel;

// Brings a row the rest of the app points at into the middle of the page and lets its mark go
// after a moment: an update row named by the model's highlightedUpdateID, an inventory row
// named by its revealScrollID. Each new id starts a sequence of its own that nothing cancels;
// a sequence whose id was replaced meanwhile leaves the value to the newer one. Main thread.
class HighlightSequencer final : public QObject
{
    Q_OBJECT
public:
    // `model` and `clock` must outlive it; `reduceMotion` is read when a scroll is asked for.
    HighlightSequencer(QuillmossModel &model, Clock &clock, std::function<bool()> reduceMotion,
                       QObject *parent = nullptr);

    // What a change of the model's values starts; callable for an id directly.
    void flash(const QString &id);
    void reveal(const QString &id);

Q_SIGNALS:
    // The view centres the row of `id` on the page, with a spring or, when `animated` is
    // false, at once; a row that is not on the page is not scrolled to.
    void scrollRequested(const QString &id, bool animated, double springResponse);

private:
    bool animates() const { return !m_reduceMotion(); }

    QuillmossModel &m_model;
    Clock &m_clock;
    std::function<bool()> m_reduceMotion;
};

} // namespace quillmoss
