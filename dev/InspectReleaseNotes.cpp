/*
 * Turns an HTML file of release notes into plain text, splits that text into lines and prints both
 * as JSON. The lines come from the converted text, so the HTML is parsed a single time.
 * prepareReleaseNotes sets an environment variable that Qt reads when the GUI application is
 * created, so it has to run before that.
 */
#include "InspectReleaseNotes.h"

#include "InspectInput.h"
#include "ui/detail/ReleaseNoteText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace quillmoss;

const char inspectReleaseNotesUsage[] = R"(  release-notes FILE
      {"plainText", "lines"} of an HTML file of release notes
)";

namespace {

// Far above any feed's notes.
constexpr qsizetype maxNotesBytes = 8 * 1024 * 1024;

} // namespace

void prepareReleaseNotes(const QStringList &)
{
    // A platform the caller chose stays in force; otherwise offscreen lets the command run without
    // a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

CommandOutcome inspectReleaseNotes(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"FILE"))
        return *wrong;
    const std::optional<QByteArray> bytes = readInputFile(arguments.first(), maxNotesBytes);
    if (!bytes)
        return 1;
    // Read once: a note past the guard's limits says so once.
    const QString plainText = plainTextFromHTML(QString::fromUtf8(*bytes));
    const QJsonObject answer{{QStringLiteral("plainText"), plainText},
                             {QStringLiteral("lines"), QJsonArray::fromStringList(releaseNoteLinesOf(plainText))}};
    QTextStream(stdout) << QJsonDocument(answer).toJson(QJsonDocument::Indented);
    return 0;
}
