#pragma once

#include "AppReport.h"
#include "ReportClient.h"
#include "ReportKind.h"
#include "core/HttpClient.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/SystemFacts.h"
#include "records/AppRecord.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/menubar/ReportFactLine.h"
#include "ui/menubar/ReportKindChoice.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

// The "Report a problem" sheet for one app: the kind, the note and address as typed, the
// facts panel, the send and its outcome. The sheet is dismissed by its host; a send under way
// then still runs to its end. The window declares it over its model, which names the app
// reported, and its history; it reports nothing (`reporting` false) while the model reports no
// app or without an HTTP client and the Mac's facts, and dismissing it ends the model's report.
class ReportSheetPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::HttpClient *http MEMBER m_http)
    Q_PROPERTY(quillmoss::SystemFacts system READ system WRITE setSystem)
    Q_PROPERTY(bool reporting READ reporting NOTIFY readyChanged)
    Q_PROPERTY(QString appName READ appName CONSTANT)
    Q_PROPERTY(QString appPath READ appPath CONSTANT)
    // The raw value of the chosen kind.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    // Every kind in the order the sheet lists them.
    Q_PROPERTY(QAbstractItemModel *kinds READ kindModel CONSTANT)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(bool showsEmailHint READ showsEmailHint NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool showsDetails READ showsDetails NOTIFY detailsChanged)
    // The facts gathered now; empty while the panel is shut.
    // Gathered again when the panel opens or the kind changes, never for a keystroke.
    Q_PROPERTY(QAbstractItemModel *factRows READ factRowModel CONSTANT)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString reference READ reference NOTIFY changed)
    Q_PROPERTY(bool sent READ sent NOTIFY changed)
    Q_PROPERTY(qreal sheetHeight READ sheetHeight CONSTANT)
public:
    struct Services {
        ReportClient client;
        // The facts as they are now, for the record and a kind.
        std::function<AppReport(const AppRecord &, ReportKind)> collect;
        // The app's name in the app language.
        QString displayName;
    };

    // For QML, which sets the model and the rest and then starts it.
    explicit ReportSheetPresenter(QObject *parent = nullptr);
    ReportSheetPresenter(AppRecord record, ReportKind initialKind, Services services, QObject *parent = nullptr);

    bool reporting() const { return m_services.has_value(); }
    QString appName() const { return m_services ? m_services->displayName : QString(); }
    QString appPath() const;
    QString kind() const;
    void setKind(const QString &value);
    static QList<ReportKindChoice> kinds();
    QAbstractItemModel *kindModel() { return &m_kindModel; }
    QString note() const { return m_note; }
    void setNote(const QString &value);
    SystemFacts system() const { return m_system; }
    void setSystem(const SystemFacts &system) { m_system = system; }
    QString email() const { return m_email; }
    void setEmail(const QString &value);
    bool showsEmailHint() const;
    bool canSend() const;
    bool showsDetails() const { return m_showsDetails; }
    QList<ReportFactLine> factRows() const;
    QAbstractItemModel *factRowModel() { return &m_factRowModel; }
    bool sending() const { return m_sending; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    QString reference() const { return m_reference.value_or(QString()); }
    bool sent() const { return m_reference.has_value(); }
    qreal sheetHeight() const;

    // The address test on the text trimmed of spaces and tabs only.
    static bool isValidEmail(const QString &typed);
    // The visible height of the main screen less 80, at most 600; 600 without a screen.
    static qreal sheetHeightFor(std::optional<qreal> visibleScreenHeight);

    Q_INVOKABLE void send();
    Q_INVOKABLE void toggleDetails();
    // Cancel, Done and Escape: the host closes the sheet.
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();
    void detailsChanged();
    void dismissed();
    // A send ended, either way; for tests and the gallery.
    void sendFinished();

protected:
    void start() override;

private:
    QuillmossModel *m_model = nullptr;
    HistoryStore *m_history = nullptr;
    HttpClient *m_http = nullptr;
    SystemFacts m_system;
    AppRecord m_record;
    ReportKind m_kind = ReportKind::missed;
    // None until started, and for good without an app to report.
    std::optional<Services> m_services;
    QString m_note;
    QString m_email;
    bool m_showsDetails = false;
    bool m_sending = false;
    std::optional<QString> m_error;
    std::optional<QString> m_reference;
    RowListModel<ReportKindChoice> m_kindModel;
    RowListModel<ReportFactLine> m_factRowModel;
};

} // namespace quillmoss
