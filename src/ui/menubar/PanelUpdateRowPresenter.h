#pragma once

#include "records/AppRecord.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class QuillmossModel;
class QueueActions;

// One pending update of the panel: the app, its versions, and the control its row status
// calls for (offer, open in the window, waiting, download bar, installing, updated, failed).
class PanelUpdateRowPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the menu bar panel's presenter")
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionLine NOTIFY changed)
    Q_PROPERTY(QString iconPath READ iconPath NOTIFY changed)
    // "offer", "open", "queued", "downloading", "installing", "updated" or "failed".
    Q_PROPERTY(QString control READ control NOTIFY changed)
    Q_PROPERTY(QString updateLabel READ updateLabel NOTIFY changed)
    Q_PROPERTY(double downloadFraction READ downloadFraction NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
public:
    struct Services {
        QuillmossModel &model;
        QueueActions &queue;
        // Brings the main window forward.
        std::function<void()> openSheet;
    };

    // Everything in `services` must outlive it.
    PanelUpdateRowPresenter(Services services, AppRecord record, QObject *parent = nullptr);

    const AppRecord &record() const { return m_record; }
    // The record as the model lists it now; a row whose app left the list keeps the last one.
    void setRecord(const AppRecord &record);

    QString appId() const { return m_record.id(); }
    QString name() const;
    QString versionLine() const;
    QString iconPath() const;
    QString control() const;
    QString updateLabel() const;
    double downloadFraction() const;
    bool showsStop() const;
    QString failureMessage() const;

    Q_INVOKABLE void update();
    Q_INVOKABLE void stop();
    // The main window on the Updates page.
    Q_INVOKABLE void openInQuillmoss();

Q_SIGNALS:
    void changed();

private:
    Services m_services;
    AppRecord m_record;
};

} // namespace quillmoss
