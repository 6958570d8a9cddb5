/*
 * Holds the state of the report sheet and sends the report it describes. start() settles the
 * record, the kind and the services, either from the constructor or from the model's reporting
 * record, and fills the list of kinds. Edits signal a change, while the fact rows are gathered
 * again only on detailsChanged. send() collects the report afresh, posts it in a task, and leaves
 * either a reference code or an error text for the view.
 */
#include "ReportSheetPresenter.h"

#include "RandomSource.h"
#include "ReportHistory.h"
#include "core/TaskHandle.h"
#include "platform/CertificateSummary.h"
#include "ui/settings/SupportFeedbackPresenter.h"
#include "ui/settings/SupportPost.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace quillmoss {

namespace {

// One source serves every sheet and lives until the program ends, because a ReportClient keeps
// only a reference to it and a send may outlast the sheet.
RandomSource &codeSource()
{
    static const std::unique_ptr<RandomSource> random = RandomSource::system();
    return *random;
}

} // namespace

ReportSheetPresenter::ReportSheetPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

ReportSheetPresenter::ReportSheetPresenter(AppRecord record, ReportKind initialKind, Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_record(std::move(record))
    , m_kind(initialKind)
    , m_services(std::move(services))
{
    start();
}

void ReportSheetPresenter::start()
{
    // Services given to the constructor are kept as they are; only a sheet made without them
    // builds its own from the model, which must be set by then.
    if (!m_services) {
        const std::optional<AppRecord> record = m_model->reportingRecord();
        // Without a record or a network client the services stay empty, so canSend() is false and
        // the list of kinds is not filled.
        if (!record || !m_http)
            return;
        m_record = *record;
        // This is only the starting choice; setKind() replaces it when the user picks another.
        m_kind = ReportHistory::suggested(*record, *m_history, *m_model);
        m_services.emplace(Services{
            ReportClient(SupportPost(*m_http, SupportPost::configuredEndpoint()), codeSource()),
            [model = m_model, history = m_history, system = m_system](const AppRecord &reported, ReportKind kind) {
                // The history and the locale are read at each call, so a report sent later carries
                // the entries of that moment.
                return AppReport::collect(reported, kind, history->entries(), system, model->appLocale());
            },
            m_model->displayName(record->app)});
        // Clearing the record tells the model that no app is being reported any more. The model is
        // the connection's context, so the handler goes away with it.
        connect(this, &ReportSheetPresenter::dismissed, m_model,
                [model = m_model] { model->setReportingRecord(std::nullopt); });
    }
    // The panel's rows are gathered when it opens or the kind changes, never for a keystroke.
    connect(this, &ReportSheetPresenter::detailsChanged, this, [this] { m_factRowModel.setRows(factRows()); });
    m_kindModel.setRows(kinds());
}

QString ReportSheetPresenter::appPath() const
{
    return m_record.app.path.toLocalFile();
}

QString ReportSheetPresenter::kind() const
{
    return rawValue(m_kind);
}

void ReportSheetPresenter::setKind(const QString &value)
{
    const std::optional<ReportKind> chosen = fromRawValue<ReportKind>(value);
    // An unknown raw value is ignored, and choosing the current kind again signals nothing, which
    // spares gathering the facts once more.
    if (!chosen || *chosen == m_kind)
        return;
    m_kind = *chosen;
    Q_EMIT changed();
    Q_EMIT detailsChanged();
}

QList<ReportKindChoice> ReportSheetPresenter::kinds()
{
    // The macro only marks the texts for the translators; the rows carry the source text. Their
    // order here is the order of the list.
    const std::pair<ReportKind, const char *> labels[] = {
        {ReportKind::missed, QT_TRANSLATE_NOOP("Quillmoss", "It missed an update")},
        {ReportKind::wrong, QT_TRANSLATE_NOOP("Quillmoss", "The latest version is wrong")},
        {ReportKind::failed, QT_TRANSLATE_NOOP("Quillmoss", "An update failed")},
        {ReportKind::support, QT_TRANSLATE_NOOP("Quillmoss", "Add support for this app")},
    };
    QList<ReportKindChoice> list;
    for (const auto &[kind, label] : labels)
        list.append({.value = rawValue(kind), .label = QString::fromUtf8(label)});
    return list;
}

void ReportSheetPresenter::setNote(const QString &value)
{
    // Writing back the same text stops here, so a two-way binding cannot loop.
    if (value == m_note)
        return;
    m_note = value;
    Q_EMIT changed();
}

void ReportSheetPresenter::setEmail(const QString &value)
{
    if (value == m_email)
        return;
    m_email = value;
    Q_EMIT changed();
}

bool ReportSheetPresenter::isValidEmail(const QString &typed)
{
    // Spaces and tabs around the address are forgiven here because send() trims them off before
    // the address goes out.
    return SupportFeedbackPresenter::isValidEmail(trimmedSpacesAndTabs(typed));
}

bool ReportSheetPresenter::showsEmailHint() const
{
    // A field that is blank or holds only spaces gets no hint, so the user isn't corrected before
    // typing anything.
    return !trimmedSpacesAndTabs(m_email).isEmpty() && !isValidEmail(m_email);
}

bool ReportSheetPresenter::canSend() const
{
    return m_services && !m_sending && isValidEmail(m_email);
}

QList<ReportFactLine> ReportSheetPresenter::factRows() const
{
    QList<ReportFactLine> rows;
    // Closed details answer no rows, so closing the panel empties the row model and collects
    // nothing.
    if (!m_showsDetails || !m_services)
        return rows;
    for (const AppReport::FactRow &row : m_services->collect(m_record, m_kind).factRows())
        rows.append({.label = row.label, .value = row.value});
    return rows;
}

qreal ReportSheetPresenter::sheetHeightFor(std::optional<qreal> visibleScreenHeight)
{
    if (!visibleScreenHeight)
        return 600;
    // The sheet leaves 80 free on a low screen and stops growing at 600: a height of 640 gives
    // 560, and from 680 up it stays 600.
    return std::min<qreal>(*visibleScreenHeight - 80, 600);
}

qreal ReportSheetPresenter::sheetHeight() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return sheetHeightFor(screen ? std::optional<qreal>(screen->availableGeometry().height()) : std::nullopt);
}

void ReportSheetPresenter::toggleDetails()
{
    // The flag must change before the signal, since factRows() reads it while the signal is
    // handled.
    m_showsDetails = !m_showsDetails;
    Q_EMIT detailsChanged();
}

void ReportSheetPresenter::dismiss()
{
    Q_EMIT dismissed();
}

void ReportSheetPresenter::send()
{
    // A reference means the report was delivered, so it can't go twice. After an error there is
    // none, and sending again is allowed with a new code.
    if (!canSend() || m_reference)
        return;
    AppReport report = m_services->collect(m_record, m_kind);
    report.note = m_note.trimmed();
    report.email = m_email.trimmed();
    // Set before the task starts, so a second press during the send is turned away by canSend().
    // The old error goes at the same time.
    m_sending = true;
    m_error.reset();
    Q_EMIT changed();
    QPointer<ReportSheetPresenter> self(this);
    // The task owns copies of the client and the report, so later edits in the sheet don't alter
    // what is being sent.
    TaskHandle::start(
        [self, client = m_services->client, report = std::move(report)](CancelToken) -> QCoro::Task<void> {
            const Result<QString, QString> outcome = co_await client.send(report);
            // The sheet may have been closed during the wait; the outcome is then dropped.
            if (!self)
                co_return;
            if (outcome)
                self->m_reference = outcome.value();
            else
                self->m_error = outcome.error();
            // The outcome and this flag are both in place before the signals, so a view never sees
            // a finished send without its result.
            self->m_sending = false;
            Q_EMIT self->changed();
            Q_EMIT self->sendFinished();
        });
}

} // namespace quillmoss
