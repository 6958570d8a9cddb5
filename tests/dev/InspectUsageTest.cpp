#include "support/Inspector.h"
#include "support/Printers.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmoss::test::InspectorRun;
using quillmoss::test::runInspector;

namespace {

const QStringList commands{u"plist"_s,
                           u"strings"_s,
                           u"appcast"_s,
                           u"version"_s,
                           u"seal"_s,
                           u"minisign"_s,
                           u"electron"_s,
                           u"tauri"_s,
                           u"tauri-file"_s,
                           u"github-feed"_s,
                           u"github-assets"_s,
                           u"scan"_s,
                           u"sample-mac"_s,
                           u"casks"_s,
                           u"check"_s,
                           u"tool-output"_s,
                           u"backups"_s,
                           u"model-scan"_s,
                           u"unpack"_s,
                           u"tools"_s,
                           u"ui-gallery"_s,
                           u"data"_s,
                           u"defaults"_s,
                           u"peek"_s,
                           u"install"_s,
                           u"helper-path"_s,
                           u"receipt"_s,
                           u"store-tool-output"_s,
                           u"update-result-event"_s,
                           u"move-file"_s,
                           u"macupdater-plan"_s,
                           u"auto-rules"_s,
                           u"release-notes"_s,
                           u"history-rows"_s,
                           u"detail"_s,
                           u"report-payload"_s};

QStringList lines(const QByteArray &text)
{
    QStringList all = QString::fromUtf8(text).split(u'\n');
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

bool isSynopsis(const QString &line)
{
    return line.startsWith(u"  "_s) && line.size() > 2 && line.at(2) != u' ';
}

// The command a synopsis line is of: the longest name it starts with as a word.
QString commandOf(const QString &synopsis)
{
    QString found;
    for (const QString &command : commands) {
        const QString start = u"  "_s + command;
        if ((synopsis == start || synopsis.startsWith(start + u' ')) && command.size() > found.size())
            found = command;
    }
    return found;
}

// A synopsis is the command's name, perhaps a word naming what it does, then options and
// placeholders in capitals or choices of numbers (1|2), one space apart: what follows a
// synopsis on its own line is a description run into it.
bool readsAsSynopsis(const QString &line, const QString &command)
{
    static const QRegularExpression placeholder(u"^([A-Z][A-Z0-9_|.-]*|[0-9]+(\\|[0-9]+)+)$"_s);
    static const QRegularExpression word(u"^[a-z][a-z0-9|-]*$"_s);
    const QString rest = line.mid(2 + command.size());
    if (rest.isEmpty())
        return true;
    const QStringList tokens = rest.mid(1).split(u' ');
    QString previous;
    for (QString token : tokens) {
        token.remove(u'[').remove(u']');
        if (token.endsWith(u"..."_s))
            token.chop(3);
        const bool fits = token.startsWith(u'-') || placeholder.match(token).hasMatch()
                          || (word.match(token).hasMatch() && (previous.isEmpty() || previous.startsWith(u'-')));
        if (!fits)
            return false;
        previous = token;
    }
    return true;
}

// The lines of one command's block in the full help: its synopses and what they do.
QStringList helpBlock(const QStringList &help, const QString &command)
{
    QStringList block;
    for (const QString &line : help) {
        if (isSynopsis(line) && commandOf(line) != command) {
            if (!block.isEmpty())
                break;
        } else if (!block.isEmpty() || isSynopsis(line)) {
            block.append(line);
        }
    }
    return block;
}

} // namespace

TEST(InspectUsage, HelpListsEveryCommandInOneLayoutAndSucceeds)
{
    const InspectorRun help = runInspector({u"help"_s});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.err.isEmpty());
    for (const QString &spelling : {u"--help"_s, u"-h"_s}) {
        const InspectorRun other = runInspector({spelling});
        EXPECT_EQ(other.exitCode, 0) << spelling.toStdString();
        EXPECT_EQ(other.out, help.out) << spelling.toStdString();
    }

    const QStringList all = lines(help.out);
    const qsizetype start = all.indexOf(u"commands:"_s);
    ASSERT_GE(start, 0);
    QStringList described;
    bool synopsisBefore = false;
    for (const QString &line : all.mid(start + 1)) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_LE(line.size(), 100);
        if (isSynopsis(line)) {
            const QString command = commandOf(line);
            EXPECT_FALSE(command.isEmpty());
            EXPECT_TRUE(readsAsSynopsis(line, command));
            described.append(command);
            synopsisBefore = true;
        } else {
            // What a synopsis does sits below it, never beside it.
            EXPECT_TRUE(line.startsWith(u"      "_s) && line.trimmed().size() > 0);
            EXPECT_TRUE(synopsisBefore);
        }
    }
    for (const QString &command : commands)
        EXPECT_TRUE(described.contains(command)) << command.toStdString();
}

TEST(InspectUsage, WrongArgumentsSayWhatIsWrongAndShowThatCommandsUsage)
{
    const QStringList help = lines(runInspector({u"help"_s}).out);
    const struct Case {
        QStringList arguments;
        QString problem;
    } cases[] = {
        {{u"version"_s, u"compare"_s, u"1.2"_s}, u"missing argument B (version compare A B)"_s},
        {{u"version"_s}, u"missing argument COMMAND"_s},
        {{u"version"_s, u"sort"_s, u"1"_s, u"2"_s}, u"unknown version command sort"_s},
        {{u"plist"_s}, u"missing argument FILE"_s},
        {{u"plist"_s, u"a.plist"_s, u"b.plist"_s}, u"unexpected argument b.plist"_s},
        {{u"strings"_s}, u"missing argument FILE"_s},
        {{u"github-feed"_s, u"releases.atom"_s, u"acme"_s}, u"missing argument REPO"_s},
        {{u"tauri-file"_s, u"latest.json"_s}, u"missing option --installed V"_s},
        {{u"tauri-file"_s, u"latest.json"_s, u"--installed"_s}, u"--installed needs a value"_s},
        {{u"tauri-file"_s, u"latest.json"_s, u"--installed"_s, u"1.0.0"_s, u"--arm64"_s, u"--intel"_s},
         u"give --arm64 or --intel once"_s},
        {{u"tauri"_s, u"--installed"_s, u"1.0.0"_s}, u"missing argument URL"_s},
        {{u"minisign"_s, u"verify"_s, u"--public-key"_s, u"key.pub"_s, u"message"_s},
         u"missing option --signature FILE"_s},
        {{u"minisign"_s, u"sign"_s}, u"unknown minisign command sign"_s},
        {{u"appcast"_s, u"feed.xml"_s, u"--installed"_s, u"1.0"_s, u"--colour"_s}, u"unknown option --colour"_s},
        {{u"scan"_s, u"--home"_s}, u"--home needs a value"_s},
        {{u"seal"_s, u"sign"_s, u"--ad-hoc"_s, u"--identifier"_s, u"com.example.x"_s}, u"missing argument PATH"_s},
        {{u"check"_s}, u"give either --sample or both --system-root and --home"_s},
        {{u"install"_s, u"com.example.notes"_s}, u"give either --sample or both --system-root and --home"_s},
        {{u"install"_s, u"--sample"_s}, u"missing argument ID"_s},
        {{u"install"_s, u"--sample"_s, u"com.example.notes"_s, u"com.example.other"_s},
         u"unexpected argument com.example.other"_s},
        {{u"model-scan"_s, u"--twice"_s}, u"only the sample Mac is scanned: give --sample"_s},
        {{u"tools"_s}, u"missing argument COMMAND"_s},
        {{u"tools"_s, u"list"_s}, u"unknown tools command list"_s},
        {{u"tools"_s, u"check"_s, u"yarn"_s}, u"unknown manager yarn"_s},
        {{u"tools"_s, u"check"_s, u"--sample"_s}, u"--sample needs a value"_s},
        {{u"data"_s, u"fingerprint"_s}, u"missing argument DIR (data fingerprint DIR...)"_s},
        {{u"backups"_s, u"list"_s, u"--root"_s}, u"--root needs a value"_s},
        {{u"backups"_s, u"summary"_s, u"--root"_s}, u"--root needs a value"_s},
        {{u"backups"_s, u"groups"_s, u"--sample"_s, u"--root"_s, u"store"_s}, u"--sample stands alone"_s},
        {{u"defaults"_s, u"export"_s, u"com.acme.editor"_s}, u"missing argument FILE"_s},
        {{u"defaults"_s, u"delete"_s}, u"unknown defaults command delete"_s},
        {{u"helper-path"_s, u"download"_s}, u"missing argument PATH"_s},
        {{u"helper-path"_s, u"bundle"_s, u"/x.app"_s}, u"unknown kind bundle"_s},
        {{u"helper-path"_s, u"package"_s, u"/x.pkg"_s, u"--caller"_s}, u"--caller needs a value"_s},
        {{u"receipt"_s, u"receipt"_s, u"--root"_s, u"root.pem"_s}, u"missing option --bundle-id ID"_s},
        {{u"update-result-event"_s}, u"missing argument ENTRY"_s},
        {{u"update-result-event"_s, u"entry.json"_s, u"--reason"_s}, u"--reason needs a value"_s},
        {{u"auto-rules"_s, u"major"_s, u"3.1"_s, u"4.0"_s}, u"missing option --year YYYY"_s},
        {{u"auto-rules"_s, u"quiet"_s, u"--start"_s, u"23"_s, u"--end"_s, u"7"_s, u"--at"_s, u"noon"_s, u"--zone"_s,
          u"UTC"_s},
         u"--at takes an ISO 8601 date and time"_s},
    };
    for (const Case &c : cases) {
        const QString command = c.arguments.first();
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const InspectorRun run = runInspector(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        const QStringList err = lines(run.err);
        ASSERT_GE(err.size(), 3);
        EXPECT_EQ(err.at(0), u"quillmoss-inspect %1: %2"_s.arg(command, c.problem));
        EXPECT_EQ(err.at(1), u"usage:"_s);
        const QStringList block = helpBlock(help, command);
        EXPECT_FALSE(block.isEmpty());
        EXPECT_EQ(err.mid(2), block);
    }
}

TEST(InspectUsage, AMissingOrUnknownCommandFails)
{
    const InspectorRun unknown = runInspector({u"frobnicate"_s, u"file"_s});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.out.isEmpty());
    const QStringList err = lines(unknown.err);
    ASSERT_EQ(err.size(), 1) << unknown.err.toStdString();
    EXPECT_TRUE(err.first().contains(u"unknown command: frobnicate"_s));
    EXPECT_TRUE(err.first().contains(u"quillmoss-inspect help"_s));

    // With nothing asked, the help is the answer, but as an error.
    const InspectorRun nothing = runInspector({});
    EXPECT_EQ(nothing.exitCode, 2);
    EXPECT_TRUE(nothing.out.isEmpty());
    EXPECT_EQ(nothing.err, runInspector({u"help"_s}).out);
}
