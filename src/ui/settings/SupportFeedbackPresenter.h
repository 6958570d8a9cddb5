#pragma once

#include "SupportAttachment.h"
#include "SupportPost.h"
#include "core/HttpClient.h"
#include "platform/FileChooser.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/OptionRow.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class QuillmossModel;

// The support form's state and rules: what may be sent, the send and its status line, and the
// attachments the user chose. Nothing is kept once the form leaves the screen; a send already
// under way still ends at the server. The form's composer declares it over the Settings window's
// context; without an HTTP client or a file chooser it never starts, and the form does nothing.
class SupportFeedbackPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_MOC_INCLUDE("model/QuillmossModel.h")
    // Sends to the support server the program was built with.
    Q_PROPERTY(quillmoss::HttpClient *http MEMBER m_http REQUIRED)
    Q_PROPERTY(quillmoss::FileChooser *chooser MEMBER m_chooser REQUIRED)
    // Its app language gives the locale of the summary line's size.
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    // The raw value of the chosen topic.
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY changed)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY changed)
    Q_PROPERTY(QString topicTitle READ topicTitle NOTIFY changed)
    // Every topic, in the menu's order, as `topics()` writes them; made once, so no keystroke
    // rebuilds the menu.
    Q_PROPERTY(QAbstractItemModel *topics READ topicModel CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments NOTIFY changed)
    Q_PROPERTY(QString attachmentSummary READ attachmentSummary NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(bool isSending READ isSending NOTIFY changed)
    Q_PROPERTY(bool hasStatus READ hasStatus NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool statusIsSuccess READ statusIsSuccess NOTIFY changed)
    Q_PROPERTY(QString sendAccessibilityValue READ sendAccessibilityValue NOTIFY changed)
public:
    struct Services {
        SupportPost post;
        FileChooser &chooser;
        QString appVersion;
        // The app language's locale of the moment, for the size in the summary line.
        std::function<QLocale()> locale;
    };

    static const QString defaultTopic;

    // For QML, which sets the required properties and then starts it.
    explicit SupportFeedbackPresenter(QObject *parent = nullptr);
    // The chooser must outlive it.
    explicit SupportFeedbackPresenter(Services services, QObject *parent = nullptr);

    // The services of a form over `http` and `chooser`, sending to the configured server, in the
    // app language of `model`; all three must outlive them.
    static Services servicesOver(HttpClient &http, FileChooser &chooser, QuillmossModel &model);

    // Starts only with an HTTP client and a file chooser.
    void componentComplete() override;

    QString name() const { return m_name; }
    void setName(const QString &value);
    QString email() const { return m_email; }
    void setEmail(const QString &value);
    QString topic() const { return m_topic; }
    void setTopic(const QString &value);
    QString message() const { return m_message; }
    void setMessage(const QString &value);
    QString topicTitle() const;
    QList<OptionRow> topics() const;
    QAbstractItemModel *topicModel() { return &m_topicModel; }
    const QList<SupportAttachment> &attachments() const { return m_attachments; }
    bool hasAttachments() const { return !m_attachments.isEmpty(); }
    QString attachmentSummary() const;
    bool canSend() const;
    bool isSending() const { return m_sending; }
    bool hasStatus() const { return m_hasStatus; }
    QString status() const { return m_status; }
    bool statusIsSuccess() const { return m_statusIsSuccess; }
    QString sendAccessibilityValue() const;

    // The address test shared with the problem report.
    static bool isValidEmail(const QString &trimmed);

    Q_INVOKABLE void send();
    // Opens the chooser for several files of the accepted kinds.
    Q_INVOKABLE void addAttachment();
    // What the chooser answered: the chosen paths (none: cancelled, nothing changes).
    void importAttachments(const QStringList &paths);

Q_SIGNALS:
    void changed();
    // A send ended; for tests and the gallery.
    void sendFinished();

protected:
    void start() override;

private:
    void setStatus(const QString &text, bool success);
    void clearStatus();

    HttpClient *m_http = nullptr;
    FileChooser *m_chooser = nullptr;
    QuillmossModel *m_model = nullptr;
    std::optional<Services> m_services;
    QString m_name;
    QString m_email;
    QString m_topic;
    QString m_message;
    QList<SupportAttachment> m_attachments;
    bool m_sending = false;
    bool m_hasStatus = false;
    QString m_status;
    bool m_statusIsSuccess = false;
    RowListModel<OptionRow> m_topicModel;
};

} // namespace quillmoss
