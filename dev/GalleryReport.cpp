/*
 * Brings report sheets and support forms into fixed states by driving real presenters against two
 * in-process HTTP clients, one answering 400 with an error text, the other 204. The constructor
 * does all the work: it makes the presenters, fills them in and sends, waiting for each send, so
 * the states are settled before a map is asked for. The maps hand out plain pointers to objects
 * owned here, so this object must outlive whatever shows them.
 */
#include "GalleryReport.h"

#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "ui/menubar/ReportHistory.h"

#include <QEventLoop>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

using namespace quillmoss;

class GalleryReport::Answering final : public HttpClient
{
public:
    explicit Answering(int status, QByteArray body = {})
        : m_status(status)
        , m_body(std::move(body))
    {}

    // Has no suspension point, so an answer can arrive before the caller's send() returns.
    QCoro::Task<Result<HttpResponse, HttpError>> fetch(HttpRequest request) override
    {
        HttpResponse response;
        response.status = m_status;
        response.finalUrl = request.url;
        response.body = m_body;
        co_return response;
    }
    QCoro::Task<Result<HttpDownloadResult, HttpDownloadError>> download(HttpRequest, QString, HttpProgress,
                                                                        DownloadStart) override
    {
        co_return fail(HttpDownloadError{HttpError::transport(QStringLiteral("not here"))});
    }

private:
    int m_status;
    QByteArray m_body;
};

namespace {

// The .invalid domain is reserved and never resolves, so a request that went to the network would
// still find no server.
const QUrl galleryEndpoint(QStringLiteral("https://support.invalid/api/support"));

// Connects before it sends, because the answer can come inside send(). The flag covers that case:
// a quit() before exec() is lost, and the loop would then run until the timeout.
template <typename Presenter>
void sendAndWait(Presenter &presenter)
{
    QEventLoop loop;
    bool finished = false;
    // The loop is the context object, so the connection ends with it and a late signal cannot
    // write to the dead flag.
    QObject::connect(&presenter, &Presenter::sendFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    presenter.send();
    if (!finished) {
        // After five seconds the presenter is left in whatever state it has reached.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

GalleryReport::GalleryReport()
    : m_refusing(std::make_unique<Answering>(
        400, R"({"error":"The support server is being updated. Try again in a few minutes."})"))
    , m_accepting(std::make_unique<Answering>(204))
    , m_random(RandomSource::system())
    , m_chooser(FileChooser::unattended())
{
    // Leaves m_sheets empty, which isReady() reports as false, and the three forms null.
    if (!m_mac.isReady())
        return;
    // Only 400 selects the refusing client; the zeros are for the two sheets that are never sent.
    // The order fixes the indexes used below and in reportInitial().
    for (const int status : {0, 0, 400, 204})
        m_sheets.push_back(std::unique_ptr<ReportSheetPresenter>(makeSheet(status)));
    // Each call looks for the same kind of record, so one null sheet means four. They are cleared
    // because isReady() only asks whether the vector is empty.
    if (!m_sheets.front()) {
        QTextStream(stderr) << "quillmoss-inspect: the sample Mac lists no app to report\n";
        m_sheets.clear();
        return;
    }
    m_sheets[1]->setEmail(QStringLiteral("ada@example.com"));
    m_sheets[1]->toggleDetails();
    // Sheets 2 and 3 get the same input, so only the server's answer sets them apart.
    for (const std::size_t i : {std::size_t(2), std::size_t(3)}) {
        m_sheets[i]->setNote(QStringLiteral("The update stops at 80 % and the old version stays."));
        m_sheets[i]->setEmail(QStringLiteral("ada@example.com"));
        sendAndWait(*m_sheets[i]);
    }

    const auto form = [this](HttpClient &client) {
        return std::make_unique<SupportFeedbackPresenter>(
            SupportFeedbackPresenter::Services{SupportPost(client, galleryEndpoint), *m_chooser, QStringLiteral("1.0"),
                                               [] { return QLocale(QLocale::English); }});
    };
    m_freshForm = form(*m_accepting);
    m_sentForm = form(*m_accepting);
    m_sentForm->setName(QStringLiteral("Ada"));
    m_sentForm->setEmail(QStringLiteral("Ada@Example.com"));
    m_sentForm->setTopic(QStringLiteral("Permissions"));
    m_sentForm->setMessage(QStringLiteral("Notebook asks for access on every start."));
    sendAndWait(*m_sentForm);
    m_attachingForm = form(*m_refusing);
    m_attachingForm->setEmail(QStringLiteral("ada@example.com"));
    m_attachingForm->setMessage(QStringLiteral("The update of Notebook stops halfway through."));
    QStringList paths;
    for (const auto &[name, size] :
         {std::pair{"screenshot.png", 182'000}, std::pair{"install.log", 0}, std::pair{"notes.txt", 2'400}}) {
        // m_files is declared before the forms and so destroyed after them; the attached files
        // stay on disk as long as the form does.
        const QString path = m_files.filePath(QString::fromLatin1(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(size, 'x'));
        if (size > 0)
            paths.append(path);
    }
    m_attachingForm->importAttachments(paths);
    sendAndWait(*m_attachingForm);
}

// Defined here because the unique_ptr members need the complete Answering, which the header only
// declares.
GalleryReport::~GalleryReport() = default;

// The caller takes ownership of the result, which is null when no record has an update.
ReportSheetPresenter *GalleryReport::makeSheet(int status)
{
    QuillmossModel &model = m_mac.wiring().model();
    HistoryStore &history = m_mac.wiring().history();
    const SystemFacts &facts = m_mac.wiring().platform().facts;
    // A local copy, so that both iterators belong to the same list.
    const QList<AppRecord> records = model.records();
    // An app with an update offered shows the fullest facts.
    auto found =
        std::find_if(records.cbegin(), records.cend(), [](const AppRecord &r) { return r.update.has_value(); });
    if (found == records.cend())
        return nullptr;
    const AppRecord record = *found;
    HttpClient &client = status == 400 ? static_cast<HttpClient &>(*m_refusing) : *m_accepting;
    // The collecting function keeps references into m_mac, which is declared first and therefore
    // outlives the sheets.
    ReportSheetPresenter::Services services{ReportClient(SupportPost(client, galleryEndpoint), *m_random),
                                            [&model, &history, &facts](const AppRecord &reported, ReportKind kind) {
                                                return AppReport::collect(reported, kind, history.entries(), facts,
                                                                          model.appLocale());
                                            },
                                            model.displayName(record.app)};
    return new ReportSheetPresenter(record, ReportHistory::suggested(record, history, model), std::move(services));
}

// Indexes the four sheets unchecked, so call it only when isReady() is true.
QVariantMap GalleryReport::reportInitial() const
{
    return {{QStringLiteral("form"), QVariant::fromValue<QObject *>(m_sheets[0].get())},
            {QStringLiteral("facts"), QVariant::fromValue<QObject *>(m_sheets[1].get())},
            {QStringLiteral("refused"), QVariant::fromValue<QObject *>(m_sheets[2].get())},
            {QStringLiteral("sent"), QVariant::fromValue<QObject *>(m_sheets[3].get())}};
}

QVariantMap GalleryReport::supportInitial() const
{
    return {{QStringLiteral("fresh"), QVariant::fromValue<QObject *>(m_freshForm.get())},
            {QStringLiteral("sentForm"), QVariant::fromValue<QObject *>(m_sentForm.get())},
            {QStringLiteral("attaching"), QVariant::fromValue<QObject *>(m_attachingForm.get())}};
}
