#pragma once

#include "backups/DataSnapshots.h"
#include "backups/KeptVersions.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The sheet that puts a removed app back from a kept version: what happens, whether its newest
// saved data comes back too, and a warning when that data belongs to another version. Lives
// while the sheet shows; `finished` asks its owner to close it.
class ReinstallPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Backups page's presenter")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString explanation READ explanation CONSTANT)
    Q_PROPERTY(bool showsCheckbox READ showsCheckbox CONSTANT)
    Q_PROPERTY(QString checkboxLabel READ checkboxLabel CONSTANT)
    Q_PROPERTY(bool reinstallWithData READ reinstallWithData WRITE setReinstallWithData NOTIFY reinstallWithDataChanged)
    Q_PROPERTY(QString alert READ alert NOTIFY reinstallWithDataChanged)
    Q_PROPERTY(QString noDataText READ noDataText CONSTANT)

public:
    // The model's reinstall: the kept version, the app's name and whether to restore its data.
    using Reinstall = std::function<void(const Backup &, const QString &, bool)>;

    struct Request {
        Backup backup;
        QString name;
        // A complete data backup existed when the user asked.
        bool hasData = false;
    };
    struct Context {
        // The app's newest complete data backup as the sheet shows.
        std::optional<DataBackup::Snapshot> latestData;
        QDateTime now;
        QLocale locale;
        QTimeZone zone;
    };

    ReinstallPresenter(Request request, Context context, Reinstall reinstall, QObject *parent = nullptr);

    const Request &request() const { return m_request; }
    // The kept version's number without its build.
    QString versionText() const;
    QString title() const;
    QString explanation() const;
    // Data was there when asked and is there now.
    bool showsCheckbox() const;
    QString checkboxLabel() const;
    bool reinstallWithData() const { return m_withData; }
    void setReinstallWithData(bool on);
    // The warning that the data belongs to another version; empty when none applies.
    QString alert() const;
    QString noDataText() const;

    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void reinstallWithDataChanged();
    void finished();

private:
    Request m_request;
    Context m_context;
    Reinstall m_reinstall;
    bool m_withData;
    bool m_done = false;
};

} // namespace quillmoss
