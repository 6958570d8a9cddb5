#pragma once

#include "backups/DataProgress.h"
#include "model/QuillmossModel.h"
#include "records/AppRecord.h"
#include "ui/foundation/RowListModel.h"
#include "ui/pages/FactTagRow.h"
#include "ui/pages/RowDataCopy.h"
#include "ui/pages/RowJob.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

class UpdateQueue;

// One row of the table of pending updates: what its cells show for the record as the model,
// the queue and the running data copies stand, and the calls its controls make. Every value
// is read afresh; `changed` follows every input that can move one. Whether the job may still
// be cancelled is the queue's answer, asked again on every change of the jobs.
class TableRowPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its table")
    Q_PROPERTY(QString bundleID READ bundleID NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString appPath READ appPath NOTIFY changed)
    Q_PROPERTY(bool selectable READ selectable NOTIFY changed)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY changed)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY changed)
    // The name line: the password lock, the fact tags {text, help} and the wait note.
    Q_PROPERTY(bool showsPasswordHint READ showsPasswordHint NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *factTags READ factTagModel CONSTANT)
    Q_PROPERTY(QString waitNote READ waitNote NOTIFY changed)
    // The second line: the failure's message in the caution colour, else the update's source
    // with the bundle id as its help.
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    Q_PROPERTY(bool secondLineIsFailure READ secondLineIsFailure NOTIFY changed)
    Q_PROPERTY(QString installedVersion READ installedVersion NOTIFY changed)
    Q_PROPERTY(QString offeredVersion READ offeredVersion NOTIFY changed)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY changed)
    Q_PROPERTY(bool sizeChecking READ sizeChecking NOTIFY changed)
    // The action cell: its content's identity (cross-faded when it changes) and its case by
    // name ("job", "data", "updatesItself", "word", "failure", "button").
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(QString actionCase READ actionCaseName NOTIFY changed)
    // The running job, and the running copy of the app's data.
    Q_PROPERTY(quillmoss::RowJob job READ job NOTIFY changed)
    Q_PROPERTY(quillmoss::RowDataCopy dataEntry READ dataEntry NOTIFY changed)
    Q_PROPERTY(bool showsCancel READ showsCancel NOTIFY changed)
    // The status word and its palette colour.
    Q_PROPERTY(QString statusWord READ statusWord NOTIFY changed)
    Q_PROPERTY(QString statusInk READ statusInk NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(QString failureButtonTitle READ failureButtonTitle NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    Q_PROPERTY(bool showsReportIcon READ showsReportIcon NOTIFY changed)
    // The context menu's first entry, empty when the menu holds only the report.
    Q_PROPERTY(QString automaticMenuText READ automaticMenuText NOTIFY changed)
    Q_PROPERTY(QString chevronLabel READ chevronLabel NOTIFY changed)
    // Where the row's status reads the copies of its data.
    Q_PROPERTY(quillmoss::DataProgress *progress READ progress CONSTANT)

public:
    enum class ActionCase { job, data, updatesItself, word, failure, button };
    Q_ENUM(ActionCase)

    // The failure cell's button, by what it does.
    enum class FailureButton { downloadManually, appStore, tryAgain };

    // Everything passed in must outlive it.
    TableRowPresenter(QuillmossModel &model, UpdateQueue &queue, DataProgress &data, const AppRecord &record,
                      QObject *parent = nullptr);

    const AppRecord &record() const { return m_record; }
    DataProgress *progress() const { return &m_data; }
    void setRecord(const AppRecord &record);
    void setSelected(bool selected);

    // A data-free cousin of AppRecord::sizeText, in `locale`: the update's delta, else its
    // download, else (without an update) the size on disk; empty when none is known.
    static QString sizeTextOf(const AppRecord &record, const QLocale &locale);

    QString bundleID() const { return m_record.id(); }
    QString name() const;
    QString appPath() const;
    bool selectable() const;
    bool isSelected() const { return m_selected; }
    bool highlighted() const;
    bool showsPasswordHint() const;
    QList<FactTagRow> factTags() const;
    QAbstractItemModel *factTagModel() { return &m_factTagModel; }
    QString waitNote() const;
    QString secondLine() const;
    bool secondLineIsFailure() const;
    QString installedVersion() const { return m_record.installedVersionText(); }
    QString offeredVersion() const { return m_record.updateVersionText(); }
    QString sizeText() const;
    bool sizeChecking() const;
    QuillmossModel::RowStatus rowStatus() const;
    QString statusKey() const;
    ActionCase actionCase() const;
    QString actionCaseName() const;
    RowJob job() const { return RowJob::of(currentJob()); }
    RowDataCopy dataEntry() const { return RowDataCopy::of(m_data.entry(m_record.id())); }
    bool showsCancel() const { return currentJob() && m_canCancel; }
    QString statusWord() const;
    QString statusInk() const;
    QString actionTitle() const { return m_record.actionTitle(); }
    FailureButton failureButton() const;
    QString failureButtonTitle() const;
    QString failureMessage() const;
    bool showsReportIcon() const;
    QString automaticMenuText() const;
    QString chevronLabel() const;

public Q_SLOTS:
    // Opens the detail: the row's click and the chevron.
    void select() { Q_EMIT selectRequested(); }
    void toggle() { Q_EMIT toggleRequested(); }
    // The idle row's button.
    void update();
    // The failure cell's button.
    void retry();
    void cancel();
    void reportProblem();
    void toggleAutomatic();

Q_SIGNALS:
    void changed();
    void selectRequested();
    void toggleRequested();

private:
    std::optional<UpdateJob> currentJob() const;
    void jobsChanged();
    // What the jobs last gave this row.
    void remember();

    QuillmossModel &m_model;
    UpdateQueue &m_queue;
    DataProgress &m_data;
    AppRecord m_record;
    bool m_selected = false;
    bool m_canCancel = false;
    RowJob m_shownJob;
    QuillmossModel::RowStatus m_shownStatus = QuillmossModel::RowStatus::idle;
    std::optional<DataProgress::Entry> m_shownEntry;
    RowListModel<FactTagRow> m_factTagModel;
};

} // namespace quillmoss
