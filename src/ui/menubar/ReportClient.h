#pragma once

#include "AppReport.h"
#include "core/Result.h"
#include "ui/settings/SupportPost.h"

#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

namespace quillmoss {

class RandomSource;

// Delivers one problem report to the maker's support server as a support request and answers
// the reference code the maker will know it by. Keeps nothing between sends and never retries.
class ReportClient
{
public:
    static constexpr int maxMessageGraphemes = 4000;
    static const QString source;

    // `random` must outlive every send.
    ReportClient(SupportPost post, RandomSource &random);

    // "QM-" and six characters of 2-9 and A-Z without I, L and O; a new one every call.
    QString referenceCode() const;
    static QString referenceCodeFrom(RandomSource &random);

    // Angle brackets turned into the single guillemets and web schemes removed, so that what
    // the user typed reads as plain text wherever the maker looks at it.
    static QString sanitize(QString text);
    // Control characters, line and paragraph separators become spaces, so the app name cannot
    // split the subject line.
    static QString subjectSafe(QString text);
    static QString kindTitle(const QString &kind);

    // The note (or "(no note)"), a blank line and the nine fact lines. The facts always go in
    // whole: a long note is shortened so that the whole stays within 4000 characters.
    static QString message(const AppReport &report, const QString &code);
    static QString subject(const AppReport &report, const QString &code);
    static QJsonObject payload(const AppReport &report, const QString &code);

    // The report with its note and e-mail filled (trimmed). The code, or the text to show.
    QCoro::Task<Result<QString, QString>> send(AppReport report) const;

    // "Reports are unavailable right now. Please try again.", in the app language.
    static QString fallbackText();

private:
    SupportPost m_post;
    RandomSource &m_random;
};

} // namespace quillmoss
