#pragma once

#include "backups/DataEstimate.h"
#include "backups/DataMeasure.h"
#include "backups/DataSpace.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "rollback/RollbackCenter.h"
#include "ui/backups/DataReviewLine.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class AppDataBackups;
class RollbackStore;

// The review of data backups: measures the data of every app the program updates, one app at a
// time off the main thread, then lists the apps with data with what keeps each out, the total
// backups could reach and whether the store's volume can hold them. Reviewing offers to back up
// every app's data; choosing ticks apps one by one. Each sheet shown measures anew, and closing
// it stops the measuring before the next app. A sheet declares it over the model and the
// rollback side's store; its mode is the one set when it starts.
class DataBackupReviewPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::RollbackCenter *rollback MEMBER m_rollback REQUIRED)
    Q_PROPERTY(bool choosing READ choosing WRITE setChoosing NOTIFY readyChanged)
    Q_PROPERTY(bool measuring READ measuring NOTIFY changed)
    Q_PROPERTY(int measured READ measured NOTIFY changed)
    Q_PROPERTY(int toMeasure READ toMeasure NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    // The measured apps, as `rows()` writes them.
    Q_PROPERTY(QAbstractItemModel *rows READ rowModel CONSTANT)
    Q_PROPERTY(QString noneText READ noneText NOTIFY changed)
    Q_PROPERTY(QString withoutDataText READ withoutDataText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(QString retentionText READ retentionText CONSTANT)
    Q_PROPERTY(QString spaceNote READ spaceNote NOTIFY changed)
    Q_PROPERTY(bool spaceNoteAlerts READ spaceNoteAlerts NOTIFY changed)
    Q_PROPERTY(bool showsDoneOnly READ showsDoneOnly NOTIFY changed)
    Q_PROPERTY(bool canTurnOn READ canTurnOn NOTIFY changed)

public:
    // The most one app may have to be copied at all.
    static constexpr qint64 perAppLimit = DataBackup::perAppLimit;
    // The total shown is capped here, and older data backups go once all of them pass it.
    static constexpr qint64 totalCap = 20'000'000'000;

    struct Services {
        QuillmossModel &model;
        // The store's root in force, read on the main thread when the measuring starts.
        std::function<QString()> storeRoot;
        // What an app's data folders outside that root hold (root, bundle path, bundle id);
        // called off the main thread, so it must own what it touches.
        std::function<DataBackup::Measure(const QString &, const QString &, const QString &)> measure;
        // The room of the store's volume; nothing when it cannot be read.
        std::function<QCoro::Task<std::optional<DataBackup::Space>>()> space;
    };

    // Measures through the store's data front door; both must outlive the presenter.
    static Services over(QuillmossModel &model, const RollbackStore &store, const AppDataBackups &data);

    // For QML, which sets the model, the rollback side and the mode and then starts it.
    explicit DataBackupReviewPresenter(QObject *parent = nullptr);
    // Started at once.
    DataBackupReviewPresenter(Services services, bool choosing, QObject *parent = nullptr);
    ~DataBackupReviewPresenter() override;

    bool choosing() const { return m_choosing; }
    // Counts only before it starts: a review keeps the mode it opened in.
    void setChoosing(bool choosing);
    bool measuring() const { return !m_measuredApps.has_value(); }
    int measured() const { return m_measured; }
    int toMeasure() const { return m_toMeasure; }
    const std::optional<DataBackup::Space> &space() const { return m_space; }
    QString progressText() const;

    // None while measuring; otherwise the measured apps with `excluded` as the settings say now.
    std::optional<DataBackup::Estimate> estimate() const;
    // {id, name, size, muted, tag, tagHelp, checked, iconPath}, in the estimate's order.
    QList<DataReviewLine> rows() const;
    QAbstractItemModel *rowModel() { return &m_rowModel; }
    QString noneText() const;
    QString withoutDataText() const;
    QString totalText() const;
    QString retentionText() const;
    QString spaceNote() const;
    bool spaceNoteAlerts() const;
    bool showsDoneOnly() const;
    bool canTurnOn() const { return !measuring(); }

    // The texts of a measured review, for the review's own figures and the inspector's.
    struct Note {
        QString text;
        bool alerts = false;
    };
    static QString totalText(const DataBackup::Estimate &estimate, bool choosing, const QLocale &locale);
    static std::optional<Note> spaceNote(const DataBackup::Estimate &estimate,
                                         const std::optional<DataBackup::Space> &space, const QLocale &locale);
    // "Off", "Too large" or nothing, with the help that explains it.
    struct Tag {
        QString text;
        QString help;
    };
    static std::optional<Tag> tag(const DataBackup::Estimate::App &app, bool choosing, const QLocale &locale);

    // Starts the measuring once; the sheet calls it when it is shown.
    Q_INVOKABLE void measure();
    // A tick in choosing mode: an excluded app is turned on, an included one off.
    Q_INVOKABLE void toggle(const QString &id);
    // Backs up every app's data from now on, then closes; nothing until measured.
    Q_INVOKABLE void turnOn();
    // Stops the measuring and closes.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();
    void closed();

protected:
    void start() override;

private:
    struct Candidate {
        QString id;
        QString name;
        QString path;
    };
    static QCoro::Task<void> measureAll(QPointer<DataBackupReviewPresenter> self, CancelToken cancel,
                                        QList<Candidate> candidates, QString root);
    bool isExcluded(const QString &id) const;
    QLocale locale() const;

    QuillmossModel *m_model = nullptr;
    RollbackCenter *m_rollback = nullptr;
    // None until started.
    std::optional<Services> m_services;
    bool m_choosing = false;
    bool m_started = false;
    TaskHandle m_task;
    QList<DataBackup::Estimate::App> m_collected;
    std::optional<QList<DataBackup::Estimate::App>> m_measuredApps;
    std::optional<DataBackup::Space> m_space;
    int m_measured = 0;
    int m_toMeasure = 0;
    RowListModel<DataReviewLine> m_rowModel;
};

} // namespace quillmoss
