#pragma once

#include "backups/DataProgress.h"
#include "ui/pages/ProgressTexts.h"
#include "ui/pages/RowDataCopy.h"
#include "ui/pages/RowJob.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The status a progress view shows, kept current as the data copies of `progress` move on
// (none: no copy runs). A view names what it shows by `kind`:
//   Job       `job` and the copy of job.id's data
//   Data      the copy `entry`, or when none is given the copy of `bundleID`'s data
//   Rollback  the rollback of `bundleID` (empty when unknown)
//   Undo      the undo of a rollback of `bundleID`
class ProgressStatus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(quillmoss::RowJob job READ job WRITE setJob NOTIFY changed)
    Q_PROPERTY(QString bundleID READ bundleID WRITE setBundleID NOTIFY changed)
    Q_PROPERTY(quillmoss::RowDataCopy entry READ entry WRITE setEntry NOTIFY changed)
    Q_PROPERTY(QString appName READ appName WRITE setAppName NOTIFY changed)
    Q_PROPERTY(quillmoss::DataProgress *progress READ store WRITE setStore NOTIFY changed)

    Q_PROPERTY(QString text READ text NOTIFY changed)
    // The heading of a rollback's or an undo's card; empty for the other kinds.
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The palette colour of the text and the bar.
    Q_PROPERTY(QString ink READ ink NOTIFY changed)
    // A number, or undefined while the share is unknown.
    Q_PROPERTY(QVariant fraction READ fraction NOTIFY changed)
    Q_PROPERTY(bool showsBar READ showsBar NOTIFY changed)
    Q_PROPERTY(QString help READ help NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
public:
    enum Kind { Job, Data, Rollback, Undo };
    Q_ENUM(Kind)

    explicit ProgressStatus(QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    RowJob job() const { return m_job; }
    void setJob(const RowJob &job);
    QString bundleID() const { return m_bundleID; }
    void setBundleID(const QString &bundleID);
    RowDataCopy entry() const { return m_entry; }
    void setEntry(const RowDataCopy &entry);
    DataProgress *store() const { return m_store; }
    void setStore(DataProgress *store);
    QString appName() const { return m_appName; }
    void setAppName(const QString &appName);

    QString text() const;
    QString caption() const;
    QString ink() const;
    QVariant fraction() const;
    bool showsBar() const;
    QString help() const;
    QString accessibleLabel() const;

Q_SIGNALS:
    void changed();

private:
    UpdateJob currentJob() const { return m_job.job(); }
    // The given entry, else the store's for the job's or the named app's id.
    ProgressTexts::Entry currentEntry() const;

    Kind m_kind = Job;
    RowJob m_job;
    QString m_bundleID;
    RowDataCopy m_entry;
    QPointer<DataProgress> m_store;
    QMetaObject::Connection m_storeConnection;
    QString m_appName;
};

} // namespace quillmoss
