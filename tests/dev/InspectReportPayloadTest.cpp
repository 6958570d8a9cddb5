#include "support/Inspector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using quillmoss::test::InspectorRun;
using quillmoss::test::runInspector;

TEST(InspectReportPayload, PrintsTheRequestOfAReportAboutASampleApp)
{
    const InspectorRun run = runInspector({u"report-payload"_s, u"--sample"_s, u"com.example.notekeeper"_s, u"--kind"_s,
                                           u"failed"_s, u"--note"_s, u"  It <stops> at https://x.io "_s, u"--email"_s,
                                           u" ada@example.com "_s, u"--reference"_s, u"QM-7KQ2ZD"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    // This build has no support server.
    EXPECT_TRUE(printed.value(u"endpoint"_s).isNull());
    EXPECT_EQ(printed.value(u"headers"_s).toObject(),
              (QJsonObject{{u"Accept"_s, u"application/json"_s}, {u"Content-Type"_s, u"application/json"_s}}));
    const QJsonObject body = printed.value(u"body"_s).toObject();
    EXPECT_EQ(body.keys().size(), 9);
    EXPECT_EQ(body.value(u"email"_s), u"ada@example.com"_s);
    EXPECT_EQ(body.value(u"topic"_s), u"[QM-7KQ2ZD] Update failed: Notekeeper"_s);
    const QString message = body.value(u"message"_s).toString();
    EXPECT_TRUE(message.startsWith(u"It ‹stops› at x.io\n\nReference: QM-7KQ2ZD\nProblem: Update failed\n"
                                   u"App: Notekeeper (com.example.notekeeper)\n"_s))
        << message.toStdString();
    EXPECT_EQ(message.count(u'\n'), 2 + 8);
    EXPECT_EQ(body.value(u"source"_s), u"macOS app · problem report"_s);
    EXPECT_EQ(body.value(u"attachments"_s), QJsonArray());
}

TEST(InspectReportPayload, RefusesAnUnknownKindOrApp)
{
    for (const QStringList &arguments :
         {QStringList{u"report-payload"_s, u"--sample"_s, u"com.example.notekeeper"_s, u"--kind"_s, u"broken"_s},
          QStringList{u"report-payload"_s, u"--sample"_s, u"com.example.nothere"_s}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const InspectorRun run = runInspector(arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty());
    }
}
