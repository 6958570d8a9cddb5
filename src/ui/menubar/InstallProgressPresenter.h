#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;
class QueueActions;

// The panel's summary of a running queue: how far it has got, the overall share, and "Stop all"
// while some job can still be stopped.
class InstallProgressPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the menu bar panel's presenter")
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool showsStopAll READ showsStopAll NOTIFY changed)
public:
    struct Services {
        QuillmossModel &model;
        QueueActions &queue;
    };

    // Everything in `services` must outlive it.
    explicit InstallProgressPresenter(Services services, QObject *parent = nullptr);

    QString summary() const;
    QString percentText() const;
    double fraction() const;
    bool showsStopAll() const;

    Q_INVOKABLE void stopAll();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
};

} // namespace quillmoss
