/*
 * Holds what the user types into the support form, checks it, sends it and turns the outcome into
 * a status line. The services come from the second constructor, or from start() once QML has set
 * the required properties; until then send() and addAttachment() return at once. Both run as
 * coroutines that may finish after the form is gone, so they hold a guarded pointer and test it
 * after the await. Nearly every property shares the one signal changed(), so state is set in full
 * before it is emitted.
 */
#include "SupportFeedbackPresenter.h"

#include "AppLocaleSource.h"
#include "GraphemeText.h"
#include "OptionTitles.h"
#include "SupportAttachments.h"
#include "SupportFeedback.h"
#include "core/TaskHandle.h"
#include "model/ModelUtilities.h"
#include "platform/FileChooser.h"
#include "records/ByteCountText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

namespace quillmoss {

const QString SupportFeedbackPresenter::defaultTopic = QStringLiteral("Update not working");

SupportFeedbackPresenter::SupportFeedbackPresenter(QObject *parent)
    : QmlPresenter(parent)
    , m_topic(defaultTopic)
{
    m_topicModel.setRows(topics());
}

SupportFeedbackPresenter::SupportFeedbackPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
    , m_topic(defaultTopic)
{
    m_topicModel.setRows(topics());
}

SupportFeedbackPresenter::Services SupportFeedbackPresenter::servicesOver(HttpClient &http, FileChooser &chooser,
                                                                          QuillmossModel &model)
{
    return {.post = SupportPost(http, SupportPost::configuredEndpoint()),
            .chooser = chooser,
            .appVersion = appVersionString(),
            .locale = appLocaleSource(model)};
}

void SupportFeedbackPresenter::componentComplete()
{
    // start() dereferences all three pointers, so a missing model holds the form back just as a
    // missing client or chooser does.
    if (m_http && m_chooser && m_model)
        QmlPresenter::componentComplete();
}

void SupportFeedbackPresenter::start()
{
    // Services has a reference member and so cannot be assigned; emplace builds it in place.
    m_services.emplace(servicesOver(*m_http, *m_chooser, *m_model));
}

void SupportFeedbackPresenter::setName(const QString &value)
{
    // An unchanged value emits nothing, which keeps a field bound in both directions from looping.
    // The other setters follow the same rule.
    if (value == m_name)
        return;
    m_name = value;
    Q_EMIT changed();
}

void SupportFeedbackPresenter::setEmail(const QString &value)
{
    if (value == m_email)
        return;
    m_email = value;
    Q_EMIT changed();
}

void SupportFeedbackPresenter::setTopic(const QString &value)
{
    if (value == m_topic)
        return;
    m_topic = value;
    Q_EMIT changed();
}

void SupportFeedbackPresenter::setMessage(const QString &value)
{
    if (value == m_message)
        return;
    m_message = value;
    Q_EMIT changed();
}

QString SupportFeedbackPresenter::topicTitle() const
{
    // A raw text that names no topic shows the title of `update`, while m_topic keeps the text it
    // was given.
    const std::optional<SupportTopic> chosen = fromRawValue<SupportTopic>(m_topic);
    return title(chosen.value_or(SupportTopic::update));
}

QList<OptionRow> SupportFeedbackPresenter::topics() const
{
    QList<OptionRow> list;
    for (const auto &[topic, raw] : EnumCases<SupportTopic>::table)
        list.append({QString::fromUtf16(raw), title(topic)});
    return list;
}

QString SupportFeedbackPresenter::attachmentSummary() const
{
    qint64 bytes = 0;
    for (const SupportAttachment &attachment : m_attachments)
        bytes += attachment.byteCount;
    // Without services, or with an empty locale function, the default QLocale formats the size.
    const QLocale locale = m_services && m_services->locale ? m_services->locale() : QLocale();
    const QString count =
        QCoreApplication::translate("Quillmoss", "%n attachments", nullptr, int(m_attachments.size()));
    return QCoreApplication::translate("Quillmoss", "%1 · %2").arg(count, fileByteCount(bytes, locale));
}

bool SupportFeedbackPresenter::isValidEmail(const QString &trimmed)
{
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]{2,}$"));
    return pattern.match(trimmed).hasMatch();
}

bool SupportFeedbackPresenter::canSend() const
{
    // Must agree with the checks in send(), which refuses a count of 9 or less: 9 is too short, 10
    // is enough. Trimming comes first, so spaces around the message do not help to reach it.
    return isValidEmail(m_email.trimmed()) && GraphemeText::count(m_message.trimmed()) > 9;
}

QString SupportFeedbackPresenter::sendAccessibilityValue() const
{
    return canSend() ? QCoreApplication::translate("Quillmoss", "Ready to send")
                     : QCoreApplication::translate("Quillmoss", "Enter a valid email and at least 10 characters");
}

void SupportFeedbackPresenter::setStatus(const QString &text, bool success)
{
    // All three fields change before the one signal, so no binding sees the new text with the old
    // success flag.
    m_hasStatus = true;
    m_status = text;
    m_statusIsSuccess = success;
    Q_EMIT changed();
}

void SupportFeedbackPresenter::clearStatus()
{
    m_hasStatus = false;
    m_status.clear();
    m_statusIsSuccess = false;
    Q_EMIT changed();
}

void SupportFeedbackPresenter::send()
{
    // One send at a time: m_sending stays true until the running task has its answer, so a second
    // press does nothing.
    if (m_sending || !m_services)
        return;
    const QString address = m_email.trimmed().toLower();
    // Checked here again because send() can be invoked whatever canSend() says, and here each
    // failure gets its own status text.
    if (!isValidEmail(address)) {
        setStatus(QCoreApplication::translate("Quillmoss", "Enter a valid reply email."), false);
        return;
    }
    const QString text = m_message.trimmed();
    if (GraphemeText::count(text) <= 9) {
        setStatus(QCoreApplication::translate("Quillmoss", "Add a little more detail so we can help."), false);
        return;
    }
    SupportFeedback feedback;
    feedback.name = m_name.trimmed();
    feedback.email = address;
    feedback.topic = m_topic;
    feedback.message = text;
    feedback.appVersion = m_services->appVersion;
    feedback.attachments = m_attachments;
    // Set before clearStatus(), whose changed() then also tells the bindings that isSending has
    // turned true.
    m_sending = true;
    clearStatus();
    QPointer<SupportFeedbackPresenter> self(this);
    // The task owns copies of the post and the feedback and needs nothing from the presenter to
    // finish the request.
    TaskHandle::start([self, post = m_services->post,
                       feedback = std::move(feedback)](CancelToken) -> QCoro::Task<void> {
        const std::optional<SupportClientError> error = co_await sendSupportFeedback(post, feedback);
        if (!self)
            co_return;
        // Reset before setStatus(), so that its changed() announces the end of the send together
        // with the result.
        self->m_sending = false;
        if (error) {
            self->setStatus(error->text(), false);
        } else {
            // Only a sent report empties the form, and even then the address and the topic stay
            // for the next one. After an error everything stays, so the user can try again without
            // retyping.
            self->m_name.clear();
            self->m_message.clear();
            self->m_attachments.clear();
            self->setStatus(
                QCoreApplication::translate("Quillmoss", "Report sent. We’ll reply to %1.").arg(feedback.email), true);
        }
        Q_EMIT self->sendFinished();
    });
}

void SupportFeedbackPresenter::addAttachment()
{
    if (!m_services)
        return;
    QPointer<SupportFeedbackPresenter> self(this);
    // Points at the chooser itself rather than into m_services, which goes away with the presenter
    // while the file dialog may still be open.
    FileChooser *chooser = &m_services->chooser;
    TaskHandle::start([self, chooser](CancelToken) -> QCoro::Task<void> {
        // Made before the await: temporaries inside a co_await expression are not safe here.
        FileChooser::OpenRequest request{QString(), SupportAttachments::extensions()};
        const QStringList paths = co_await chooser->openFiles(std::move(request));
        if (self)
            self->importAttachments(paths);
    });
}

void SupportFeedbackPresenter::importAttachments(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Loads the whole choice before touching m_attachments, so a failure leaves the earlier files
    // in place.
    auto loaded = SupportAttachments::load(paths);
    if (!loaded) {
        setStatus(loaded.error(), false);
        return;
    }
    // Replaces the earlier choice rather than adding to it: two files followed by a choice of one
    // leave one. The changed() from clearStatus() also refreshes the summary line.
    m_attachments = std::move(loaded).value();
    clearStatus();
}

} // namespace quillmoss
