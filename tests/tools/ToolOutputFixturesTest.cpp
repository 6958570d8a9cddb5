#include "support/Inspector.h"
#include "support/Printers.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <gtest/gtest.h>

using namespace quillmoss;

namespace {

const QString fixtures = QString::fromUtf8(QUILLMOSS_TOOL_FIXTURES);

// One recorded output read one way: `arguments` are what follows `tool-output`, with FILE
// last; the reading expected is committed beside the output as NAME.KIND.expected.json.
struct Reading {
    QStringList arguments;

    QString fixture() const { return arguments.last(); }
    QString kind() const { return arguments.first(); }
    QString expected() const
    {
        const QFileInfo file(fixture());
        return file.path() + u'/' + file.completeBaseName() + u'.' + kind() + QStringLiteral(".expected.json");
    }
};

QJsonDocument parsed(const QByteArray &json, const QString &what)
{
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << what.toStdString() << ": " << json.toStdString();
    return document;
}

} // namespace

// The recorded outputs of real brew, npm, pnpm and uv runs (see fixtures/README.md) read as
// the tools feature reads them.
TEST(ToolOutputFixtures, EveryRecordedOutputReadsAsCommittedBesideIt)
{
    const QString year = QStringLiteral("2025");
    const auto in = [](const char *relative) { return fixtures + u'/' + QString::fromLatin1(relative); };
    const QList<Reading> readings{
        {{QStringLiteral("brew-outdated"), in("brew/outdated.json")}},
        {{QStringLiteral("brew-outdated"), in("brew/outdated-formula.json")}},
        {{QStringLiteral("brew-list"), in("brew/info-wget.json")}},
        {{QStringLiteral("brew-list"), in("brew/info-postgresql@16.json")}},
        {{QStringLiteral("brew-list"), in("brew/info-cask-everything.json")}},
        {{QStringLiteral("brew-linkage"), in("brew/linkage-clazy.txt")}},
        {{QStringLiteral("brew-leaves"), in("brew/leaves-installed-on-request.txt")}},
        {{QStringLiteral("brew-rows"), in("brew/outdated-formula.json"), QStringLiteral("--year"), year,
          in("brew/info-wget.json")}},
        // The outdated cask is an app, so only the formula gives a row.
        {{QStringLiteral("brew-rows"), in("brew/outdated.json"), in("brew/info-postgresql@16.json"),
          in("brew/outdated.json"), QStringLiteral("--year"), year, in("brew/info-cask-everything.json")}},
        {{QStringLiteral("npm-outdated"), QStringLiteral("--year"), year, in("npm/outdated.json")}},
        {{QStringLiteral("npm-outdated"), QStringLiteral("--year"), year, in("npm/outdated-workspaces.json")}},
        {{QStringLiteral("npm-outdated"), QStringLiteral("--year"), year, in("npm/eacces-npm-error.txt")}},
        {{QStringLiteral("pnpm-outdated"), QStringLiteral("--year"), year, in("pnpm/outdated.json")}},
        {{QStringLiteral("pnpm-outdated"), QStringLiteral("--year"), year, in("pnpm/outdated-nothing.json")}},
        {{QStringLiteral("pnpm-outdated"), QStringLiteral("--year"), year, in("pnpm/no-global-bin-dir.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-show-paths.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-show-version-specifiers.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-show-version-specifiers-show-paths.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-outdated.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-outdated-show-paths.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-outdated-show-version-specifiers.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-outdated-show-version-specifiers-show-paths.txt")}},
        {{QStringLiteral("uv-list"), in("uv/tool-list-bad-environment.stdout.txt")}},
        {{QStringLiteral("failure"), QStringLiteral("npm"), in("npm/eacces-npm-10.2.txt")}},
        {{QStringLiteral("failure"), QStringLiteral("npm"), in("npm/eacces-npm-error.txt")}},
        {{QStringLiteral("failure"), QStringLiteral("pnpm"), in("pnpm/no-global-bin-dir.txt")}},
        {{QStringLiteral("failure"), QStringLiteral("pnpm"), in("pnpm/global-bin-dir-not-in-path.txt")}},
        {{QStringLiteral("failure"), QStringLiteral("uv"), in("uv/tool-list-bad-environment.stderr.txt")}},
    };
    QSet<QString> used;
    for (const Reading &reading : readings) {
        SCOPED_TRACE(reading.arguments.join(u' ').toStdString());
        const test::InspectorRun run =
            test::runInspector(QStringList{QStringLiteral("tool-output")} + reading.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(parsed(run.out, QStringLiteral("the reading")),
                  parsed(test::readFile(reading.expected()), reading.expected()));
        used << reading.fixture() << reading.expected();
    }
    // Nothing recorded goes unread, and no expectation is left over from a reading removed.
    QDirIterator files(fixtures, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!file.endsWith(QStringLiteral("/README.md"))) {
            EXPECT_TRUE(used.contains(file)) << file.toStdString();
        }
    }
}

TEST(ToolOutputFixtures, TheInspectorSaysWhatIsWrongWithItsArguments)
{
    const QString file = fixtures + QStringLiteral("/uv/tool-list.txt");
    struct Case {
        QStringList arguments;
        QString problem;
    };
    const Case cases[] = {
        {{QStringLiteral("uv-list")}, QStringLiteral("missing argument FILE")},
        {{QStringLiteral("yarn-outdated"), file}, QStringLiteral("unknown kind yarn-outdated")},
        {{QStringLiteral("failure"), QStringLiteral("Homebrew"), file}, QStringLiteral("unknown manager Homebrew")},
        {{QStringLiteral("failure"), QStringLiteral("uv")}, QStringLiteral("missing argument FILE")},
        {{QStringLiteral("uv-list"), file, QStringLiteral("--year")}, QStringLiteral("--year needs a value")},
        {{QStringLiteral("uv-list"), file, QStringLiteral("--year"), QStringLiteral("soon")},
         QStringLiteral("--year needs a whole number, not soon")},
        {{QStringLiteral("uv-list"), file, QStringLiteral("--subject"), QStringLiteral("x")},
         QStringLiteral("unknown option --subject")},
        {{QStringLiteral("failure"), QStringLiteral("uv"), file, QStringLiteral("--year"), QStringLiteral("2025")},
         QStringLiteral("unknown option --year")},
        {{QStringLiteral("uv-list"), file, file}, QStringLiteral("unexpected argument ") + file},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const test::InspectorRun run = test::runInspector(QStringList{QStringLiteral("tool-output")} + c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("quillmoss-inspect tool-output: %1\n").arg(c.problem).toUtf8()))
            << run.err.toStdString();
    }
    // A subject is the caller's; a file that isn't there is no reading at all.
    const test::InspectorRun subject =
        test::runInspector({QStringLiteral("tool-output"), QStringLiteral("failure"), QStringLiteral("homebrew"), file,
                            QStringLiteral("--subject"), QStringLiteral("wget")});
    EXPECT_EQ(parsed(subject.out, QStringLiteral("subject")),
              QJsonDocument(QJsonObject{{QStringLiteral("text"), QStringLiteral("Homebrew couldn't update wget.")}}));
    const test::InspectorRun missing = test::runInspector(
        {QStringLiteral("tool-output"), QStringLiteral("uv-list"), fixtures + QStringLiteral("/none")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
}
