#pragma once

#include "core/TaskHandle.h"
#include "platform/UrlHandlers.h"
#include "records/AppRecord.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/window/SheetViewPresenter.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <tuple>

namespace quillmoss {

// The controls at the end of the Apps and Updates pages' headline: when the last scan ran and a
// rescan, and on Updates the update button, the updating pill that stands in for it while jobs
// run, and "Stop all". It keeps nothing: every answer is read afresh from the window and model.
class HeaderPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::SheetViewPresenter *window MEMBER m_window REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UpdateQueue *queue MEMBER m_queue REQUIRED)
    // The App Store's icon is looked up through both; without either the button goes without it.
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation)
    Q_PROPERTY(quillmoss::UrlHandlers *urlHandlers MEMBER m_urlHandlers)
    // The rescan control.
    Q_PROPERTY(bool showsRescan READ showsRescan NOTIFY rescanChanged)
    Q_PROPERTY(QString stamp READ stamp NOTIFY rescanChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY rescanChanged)
    Q_PROPERTY(QString busyLabel READ busyLabel CONSTANT)
    // Undefined while the scan's total is unknown.
    Q_PROPERTY(QVariant scanProgress READ scanProgressValue NOTIFY rescanChanged)
    Q_PROPERTY(bool showsStopAll READ showsStopAll NOTIFY stopAllChanged)
    // The App Store's own icon as an image address, leading "Open the App Store"; empty until
    // it is found, and when no application takes the store's links.
    Q_PROPERTY(QString storeIcon READ storeIcon NOTIFY storeIconChanged)
    // The updating pill.
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
    Q_PROPERTY(QString updatingTitle READ updatingTitle NOTIFY updatingChanged)
    Q_PROPERTY(double queueProgress READ queueProgress NOTIFY updatingChanged)
    // The update button.
    Q_PROPERTY(bool showsUpdateButton READ showsUpdateButtonNow NOTIFY updateButtonChanged)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY updateButtonChanged)
    Q_PROPERTY(QString updateButtonIcon READ updateButtonIcon NOTIFY updateButtonChanged)
    Q_PROPERTY(bool updateButtonEnabled READ updateButtonEnabled NOTIFY updateButtonChanged)
    Q_PROPERTY(bool storeOnlyUpdates READ storeOnlyUpdates NOTIFY updateButtonChanged)

public:
    struct Collaborators {
        SheetViewPresenter &window;
        QuillmossModel &model;
        // Hands the update button's targets to the queue.
        std::function<void(const QList<AppRecord> &records)> updateSelected;
        // Whether the App Store tool ships with the program; fixed for the process.
        bool storeTool = false;
        // Finds the App Store's icon; none leaves the button without it.
        std::function<QCoro::Task<std::optional<QImage>>()> storeAppIcon = {};
    };

    // For QML, which sets the window, the model and the queue and then starts it; whether the
    // store tool ships is the program's own answer.
    explicit HeaderPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit HeaderPresenter(Collaborators collaborators, QObject *parent = nullptr);
    ~HeaderPresenter() override;

    QList<AppRecord> installableUpdates() const;
    // Updates are pending and every one is a store update the program cannot install in place.
    bool storeOnlyUpdates() const;
    QList<AppRecord> updateTargets() const;
    bool showsStopAll() const;
    bool updating() const;
    bool showsUpdateButton() const;
    bool showsRescan() const { return !showsStopAll() && !updating(); }
    QString stamp() const;
    bool scanning() const;
    QString busyLabel() const;
    std::optional<double> scanProgress() const;
    QString updatingTitle() const;
    double queueProgress() const;
    QString updateButtonTitle() const;
    QString updateButtonIcon() const;
    bool updateButtonEnabled() const;
    QString storeIcon() const { return m_storeIcon; }
    void setStoreIcon(const QImage &icon);

public Q_SLOTS:
    void runUpdateButton();
    void stopAll();
    void rescan();

Q_SIGNALS:
    // Each only when a value of its group changed.
    void rescanChanged();
    void stopAllChanged();
    void updatingChanged();
    void updateButtonChanged();
    void storeIconChanged();

protected:
    void start() override;
    QmlPresenter *builtOver() const override { return m_window; }

private:
    // What the bar shows, by the groups its signals tell apart.
    struct Face {
        std::tuple<bool, QString, bool, std::optional<double>> rescan;
        bool stopAll = false;
        std::tuple<bool, QString, double> updating;
        std::tuple<bool, QString, QString, bool, bool> updateButton;
    };
    Face face() const;
    void refresh();

    QVariant scanProgressValue() const;
    // The pill and the button share one slot.
    bool showsUpdateButtonNow() const { return showsUpdateButton() && !updating(); }
    bool onUpdates() const;

    Face m_face;
    // The installable updates while face() works: every part of the face asks for them, and
    // each record's test reads the disk.
    mutable std::optional<QList<AppRecord>> m_installable;
    SheetViewPresenter *m_window = nullptr;
    QuillmossModel *m_model = nullptr;
    UpdateQueue *m_queue = nullptr;
    Foundation *m_foundation = nullptr;
    UrlHandlers *m_urlHandlers = nullptr;
    std::function<void(const QList<AppRecord> &)> m_updateSelected;
    std::function<QCoro::Task<std::optional<QImage>>()> m_findStoreIcon;
    bool m_storeTool = false;
    QString m_storeIcon;
    TaskHandle m_storeIconTask;
};

} // namespace quillmoss
