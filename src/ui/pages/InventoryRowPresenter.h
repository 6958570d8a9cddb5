#pragma once

#include "backups/DataProgress.h"
#include "model/QuillmossModel.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/FactTagRow.h"
#include "ui/pages/RowJob.h"
#include "ui/pages/SelectionPort.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class AppTranslator;
class LabelWidthCache;

// One app of the Apps page's list: what its row says and what its controls do. The row reads
// the model at every read, so a job, a failure or a reveal shows without the list rebuilding.
class InventoryRowPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its list")
    Q_PROPERTY(QString appId READ appId CONSTANT)
    Q_PROPERTY(QString status READ statusName CONSTANT)
    Q_PROPERTY(QString displayName READ displayName CONSTANT)
    Q_PROPERTY(QString iconPath READ iconPath CONSTANT)
    Q_PROPERTY(bool showsMajor READ showsMajor CONSTANT)
    Q_PROPERTY(QString installedVersion READ installedVersion CONSTANT)
    // {text, help} capsules.
    // Of {text, help}, as `tags()` writes them.
    Q_PROPERTY(QAbstractItemModel *tags READ tagModel CONSTANT)
    Q_PROPERTY(QString sourceTip READ appId CONSTANT)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY changed)
    Q_PROPERTY(bool selectionActive READ selectionActive NOTIFY changed)
    Q_PROPERTY(bool revealed READ revealed NOTIFY changed)
    Q_PROPERTY(bool canRollBack READ canRollBack NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    Q_PROPERTY(bool secondLineIsFailure READ secondLineIsFailure NOTIFY changed)
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(quillmoss::RowJob job READ job NOTIFY changed)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(QString offeredText READ offeredText CONSTANT)
    Q_PROPERTY(QString offeredVersion READ offeredVersion CONSTANT)
    Q_PROPERTY(QString statusText READ statusText CONSTANT)
    Q_PROPERTY(QString automaticTitle READ automaticTitle NOTIFY changed)
    // Where the row's status reads the copies of its data.
    Q_PROPERTY(quillmoss::DataProgress *progress READ progress CONSTANT)

public:
    using Status = QuillmossModel::AppStatus;

    struct Services {
        QuillmossModel &model;
        SelectionLink selection;
        DataProgress &data;
        // Rollback is built above the pages; whoever builds the page hands its answer in.
        std::function<bool(const InstalledApp &)> canRollBack;
    };

    InventoryRowPresenter(const Services &services, AppRecord record, Status status, QObject *parent = nullptr);

    QString appId() const { return m_record.id(); }
    DataProgress *progress() const { return &m_data; }
    QString statusName() const;
    QString displayName() const;
    QString iconPath() const { return m_record.app.path.toLocalFile(); }
    bool showsMajor() const { return m_status == Status::behind; }
    QString installedVersion() const { return m_record.installedVersionText(); }
    QList<FactTagRow> tags() const;
    QAbstractItemModel *tagModel() { return &m_tagModel; }
    bool isSelected() const;
    bool selectionActive() const;
    bool revealed() const;
    bool canRollBack() const;
    QString accessibleLabel() const;
    QString secondLine() const;
    bool secondLineIsFailure() const;
    // "job", "data", "failed", "updated", or the status: "behind", "notTracked", "upToDate",
    // "updatesItself".
    QString statusKey() const;
    // {id, appName, totalBytes, receivedBytes, state}; empty without a job.
    RowJob job() const { return RowJob::of(currentJob()); }
    bool canCancel() const;
    QString failureMessage() const;
    // "→ " and the offered version.
    QString offeredText() const;
    QString offeredVersion() const { return m_record.updateVersionText(); }
    QString statusText() const;
    // "Update automatically" or "Don’t update automatically"; empty when the menu offers neither.
    QString automaticTitle() const;

    Q_INVOKABLE void toggleSelection();
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void askForSupport();
    Q_INVOKABLE void toggleAutomatic();

    // The short text of a row without job, failure or offered version; empty when none fits.
    static QString statusText(const AppRecord &record, Status status);
    static QString statusKey(bool hasJob, bool hasData, QuillmossModel::RowStatus rowStatus, Status status);
    static QString accessibleLabel(const QString &displayName, bool canRollBack);
    // The status column of every row: its widest possible text in the row value font, within
    // 140 to 260 points; measured once per app language.
    static double statusColumnWidth(LabelWidthCache &cache, const AppTranslator &translator, const QFont &font);

Q_SIGNALS:
    void changed();

private:
    std::optional<UpdateJob> currentJob() const;

    QuillmossModel &m_model;
    SelectionLink m_selection;
    DataProgress &m_data;
    std::function<bool(const InstalledApp &)> m_canRollBack;
    AppRecord m_record;
    Status m_status;
    RowListModel<FactTagRow> m_tagModel;
};

} // namespace quillmoss
