/*
 * Turns a problem report into one support request and posts it. send() draws a reference code
 * first, and payload() puts that same code into both the subject and the message, so the answer
 * shown to the user matches what was delivered. The text builders are static and depend only on
 * their arguments; the random source is touched only while the code is drawn. Typed text passes
 * through sanitize() before it enters the message.
 */
#include "ReportClient.h"

#include "RandomSource.h"
#include "ui/settings/GraphemeText.h"
#include "ui/settings/SupportFeedback.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quillmoss {

namespace {

// Digits and capitals that cannot be mistaken for each other when read aloud or retyped.
constexpr char16_t codeAlphabet[] = u"23456789ABCDEFGHJKMNPQRSTUVWXYZ";
// The literal's terminating null is not a character to draw: 8 digits and 23 letters make 31.
constexpr std::uint32_t codeAlphabetSize = std::size(codeAlphabet) - 1;
static_assert(codeAlphabetSize == 31);

// The labels are fixed English whatever the app language, which is itself reported on the last
// line.
QStringList factLines(const AppReport &report, const QString &code)
{
    QString installed = QStringLiteral("Installed: ") + report.installedVersion;
    // Version 2.1 with build 210 reads "Installed: 2.1 (210)"; without a build the brackets are
    // left out too.
    if (!report.installedBuild.isEmpty())
        installed += QLatin1String(" (") + report.installedBuild + u')';
    QString source = QStringLiteral("Source: ") + report.source;
    if (!report.sourceURL.isEmpty())
        source += QStringLiteral(" · ") + report.sourceURL;
    const QString lastError =
        report.lastError.isEmpty() ? QStringLiteral("none") : ReportClient::sanitize(report.lastError);
    return {
        QStringLiteral("Reference: ") + code,
        QStringLiteral("Problem: ") + ReportClient::kindTitle(report.kind),
        QStringLiteral("App: ") + ReportClient::sanitize(report.appName) + QLatin1String(" (") + report.bundleID + u')',
        installed,
        QStringLiteral("Quillmoss showed: ") + report.shownLatest,
        source,
        QStringLiteral("Last error: ") + lastError,
        QStringLiteral("Mac: macOS ") + report.macOS + QStringLiteral(" · ") + report.architecture,
        QStringLiteral("Quillmoss: ") + report.appVersion + QStringLiteral(" · ") + report.language,
    };
}

} // namespace

const QString ReportClient::source = QStringLiteral("macOS app · problem report");

ReportClient::ReportClient(SupportPost post, RandomSource &random)
    : m_post(std::move(post))
    , m_random(random)
{}

QString ReportClient::referenceCode() const
{
    return referenceCodeFrom(m_random);
}

QString ReportClient::referenceCodeFrom(RandomSource &random)
{
    QString code = QStringLiteral("QM-");
    // uniform() already answers below 31, so the remainder changes nothing for a source that keeps
    // its contract; it keeps the index inside the alphabet for one that doesn't. Six draws give
    // 31^6, about 887 million codes, so a repeat is unlikely but not ruled out.
    for (int i = 0; i < 6; ++i)
        code.append(QChar(codeAlphabet[random.uniform(codeAlphabetSize) % codeAlphabetSize]));
    return code;
}

QString ReportClient::sanitize(QString text)
{
    static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
    // Each bracket is swapped for one character, so "a<b" becomes "a‹b" and keeps its length; only
    // the scheme removal shortens the text.
    text.replace(u'<', QChar(0x2039));
    text.replace(u'>', QChar(0x203A));
    text.remove(scheme);
    return text;
}

QString ReportClient::subjectSafe(QString text)
{
    // Each character is replaced on its own and nothing is collapsed: a carriage return with a
    // line feed becomes two spaces.
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return text;
}

QString ReportClient::kindTitle(const QString &kind)
{
    // A raw value that names no kind is titled as a support request instead of failing.
    switch (fromRawValue<ReportKind>(kind).value_or(ReportKind::support)) {
    case ReportKind::missed:
        return QStringLiteral("Missed update");
    case ReportKind::wrong:
        return QStringLiteral("Wrong latest version");
    case ReportKind::failed:
        return QStringLiteral("Update failed");
    case ReportKind::support:
        break;
    }
    return QStringLiteral("Support request");
}

QString ReportClient::message(const AppReport &report, const QString &code)
{
    const QString facts = factLines(report, code).join(u'\n');
    const QString separator = QStringLiteral("\n\n");
    QString note = report.note.isEmpty() ? QStringLiteral("(no note)") : sanitize(report.note);
    // The limit counts graphemes, so an emoji built from several code points is one and is never
    // cut in half. With facts of 400, the note may take 4000 - 400 - 2 = 3598.
    const qsizetype room = maxMessageGraphemes - GraphemeText::count(facts) - separator.size();
    // Facts of 3998 graphemes or more leave no room: the note is dropped and the facts are cut at
    // the limit.
    if (room <= 0)
        return GraphemeText::left(facts, maxMessageGraphemes);
    if (GraphemeText::count(note) > room)
        note = GraphemeText::left(note, room);
    return note + separator + facts;
}

QString ReportClient::subject(const AppReport &report, const QString &code)
{
    // With code QM-7K2MPX and a failed update of Notes this gives "[QM-7K2MPX] Update failed:
    // Notes".
    return u'[' + code + QLatin1String("] ") + kindTitle(report.kind) + QLatin1String(": ")
           + subjectSafe(report.appName);
}

QJsonObject ReportClient::payload(const AppReport &report, const QString &code)
{
    SupportFeedback request;
    request.email = report.email;
    request.topic = subject(report, code);
    request.message = message(report, code);
    request.appVersion = report.appVersion;
    request.source = source;
    return request.toJson();
}

QString ReportClient::fallbackText()
{
    return QCoreApplication::translate("Quillmoss", "Reports are unavailable right now. Please try again.");
}

QCoro::Task<Result<QString, QString>> ReportClient::send(AppReport report) const
{
    const QString code = referenceCode();
    // The coroutine keeps its own copy of the post, and nothing after the wait reads a member of
    // the client.
    const SupportPost post = m_post;
    QJsonObject body = payload(report, code);
    const SupportPost::Answer answer = co_await post.post(std::move(body));
    if (answer.sent)
        co_return code;
    // The server's own words win; the fallback is used only when it gave none.
    co_return fail(answer.serverText.value_or(fallbackText()));
}

} // namespace quillmoss
