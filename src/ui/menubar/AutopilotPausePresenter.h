#pragma once

#include "core/TaskHandle.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class Clock;
class QuillmossModel;
class QueueActions;

// The pause of automatic installs as the panel and Settings show it: the menu of spans while
// nothing is paused, else until when and "Resume". A timed pause is tested again when its end
// comes, so the menu returns on time even before the queue's own resume has run.
class AutopilotPausePresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the menu bar panel's presenter")
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString pausedText READ pausedText NOTIFY changed)
    // The menu's items, in the order of the spans.
    Q_PROPERTY(QStringList choices READ choices NOTIFY changed)
public:
    struct Services {
        QuillmossModel &model;
        QueueActions &queue;
        Clock &clock;
        // Whose calendar days tell today from another day.
        QTimeZone zone = QTimeZone::systemTimeZone();
    };

    // Everything in `services` must outlive it.
    explicit AutopilotPausePresenter(Services services, QObject *parent = nullptr);
    ~AutopilotPausePresenter() override;

    bool paused() const;
    QString pausedText() const;
    QStringList choices() const;
    // "Paused until " and the end: its time alone on `now`'s day, else the weekday too.
    static QString pausedUntilText(const QDateTime &end, const QDateTime &now, const QLocale &locale,
                                   const QTimeZone &zone);

    // The span at `index` of `choices`; others do nothing.
    Q_INVOKABLE void pause(int index);
    Q_INVOKABLE void resume();

Q_SIGNALS:
    void changed();

private:
    void endChanged();

    Services m_services;
    TaskHandle m_endTimer;
};

} // namespace quillmoss
