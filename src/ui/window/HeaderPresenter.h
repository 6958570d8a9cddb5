#pragma once

#include "core/TaskHandle.h"
#include "records/AppRecord.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class QuillmossModel;
class SheetViewPresenter;

// The controls at the end of the Apps and Updates pages' headline: when the last scan ran and a
// rescan, and on Updates the update button, the updating pill that stands in for it while jobs
// run, and "Stop all". It keeps nothing: every answer is read afresh from the window and model.
class HeaderPresenter final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsRescan READ showsRescan NOTIFY changed)
    Q_PROPERTY(QString stamp READ stamp NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(QString busyLabel READ busyLabel CONSTANT)
    // Undefined while the scan's total is unknown.
    Q_PROPERTY(QVariant scanProgress READ scanProgressValue NOTIFY changed)
    Q_PROPERTY(bool showsStopAll READ showsStopAll NOTIFY changed)
    // The App Store's own icon as an image address, leading "Open the App Store"; empty until
    // it is found, and when no application takes the store's links.
    Q_PROPERTY(QString storeIcon READ storeIcon NOTIFY storeIconChanged)
    Q_PROPERTY(bool updating READ updating NOTIFY changed)
    Q_PROPERTY(QString updatingTitle READ updatingTitle NOTIFY changed)
    Q_PROPERTY(double queueProgress READ queueProgress NOTIFY changed)
    Q_PROPERTY(bool showsUpdateButton READ showsUpdateButtonNow NOTIFY changed)
    Q_PROPERTY(QString updateButtonTitle READ updateButtonTitle NOTIFY changed)
    Q_PROPERTY(QString updateButtonIcon READ updateButtonIcon NOTIFY changed)
    Q_PROPERTY(bool updateButtonEnabled READ updateButtonEnabled NOTIFY changed)
    Q_PROPERTY(bool storeOnlyUpdates READ storeOnlyUpdates NOTIFY changed)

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
    void changed();
    void storeIconChanged();

private:
    QVariant scanProgressValue() const;
    // The pill and the button share one slot.
    bool showsUpdateButtonNow() const { return showsUpdateButton() && !updating(); }
    bool onUpdates() const;

    SheetViewPresenter &m_window;
    QuillmossModel &m_model;
    std::function<void(const QList<AppRecord> &)> m_updateSelected;
    bool m_storeTool;
    QString m_storeIcon;
    TaskHandle m_storeIconTask;
};

} // namespace quillmoss
