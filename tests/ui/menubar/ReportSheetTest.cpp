/*
 * Drives the report sheet's presenter with real requests to an HTTPS server on loopback. The
 * fixture owns the server, the client, a predictable random source and a counter of how often
 * facts were gathered, and makeSheet wires them into a presenter. Tests type into the sheet, send,
 * wait for a signal while the event loop runs, then compare the sheet's state with the bodies the
 * server received. Sheets use the fixture's members, so they have to be gone before the fixture
 * is.
 */
#include "core/NetworkHttpClient.h"
#include "support/CountingHttpClient.h"
#include "support/LoopbackHttpsServer.h"
#include "ui/menubar/RandomSource.h"
#include "ui/menubar/ReportSheetPresenter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace quillmoss;
using test::LoopbackHttpsServer;
using test::LoopbackRequest;
using test::LoopbackResponse;

namespace {

const QString supportPath = QStringLiteral("/api/support");

class CountingRandomSource final : public RandomSource
{
public:
    // Counts up and wraps: with a bound of 3 the calls give 0, 1, 2, 0. The bound must not be
    // zero, because it is the divisor.
    std::uint32_t uniform(std::uint32_t upperBound) override { return m_next++ % upperBound; }

private:
    std::uint32_t m_next = 0;
};

class ReportSheet : public ::testing::Test
{
protected:
    std::unique_ptr<ReportSheetPresenter> makeSheet(ReportKind kind = ReportKind::failed)
    {
        return makeSheet(kind, client);
    }

    // `through` lets a test put its own client between the sheet and the network. It is passed by
    // reference, so the caller keeps it alive for as long as a send may run.
    std::unique_ptr<ReportSheetPresenter> makeSheet(ReportKind kind, HttpClient &through)
    {
        AppRecord record;
        record.app.bundleIdentifier = QStringLiteral("com.example.notebook");
        record.app.name = QStringLiteral("Notebook");
        record.app.shortVersion = QStringLiteral("2.1");
        ReportSheetPresenter::Services services{ReportClient(SupportPost(through, server.url(supportPath)), random),
                                                [this](const AppRecord &r, ReportKind k) {
                                                    // Counts each gathering, so a test can tell rebuilt
                                                    // rows from kept ones.
                                                    ++collected;
                                                    AppReport report;
                                                    report.kind = rawValue(k);
                                                    report.bundleID = r.id();
                                                    report.appName = r.app.name;
                                                    report.installedVersion = r.app.shortVersion;
                                                    return report;
                                                },
                                                QStringLiteral("Notebook")};
        return std::make_unique<ReportSheetPresenter>(record, kind, std::move(services));
    }

    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    CountingRandomSource random;
    int collected = 0;
};

TEST_F(ReportSheet, TheAddressDecidesTheHintAndTheButton)
{
    const struct {
        const char *email;
        bool hint;
        bool canSend;
    } cases[] = {
        {"", false, false},   {" \t ", false, false},   {"  a@b.cc  ", false, true},
        {"a@b", true, false}, {"a@@b.cc", true, false}, {"a@b.c", true, false},
    };
    auto sheet = makeSheet();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        sheet->setEmail(QString::fromUtf8(c.email));
        EXPECT_EQ(sheet->showsEmailHint(), c.hint);
        EXPECT_EQ(sheet->canSend(), c.canSend);
    }
}

TEST_F(ReportSheet, TheFactsAreGatheredAgainForEveryKindWhileThePanelIsOpen)
{
    auto sheet = makeSheet();
    EXPECT_TRUE(sheet->factRows().isEmpty());
    const QAbstractItemModel *panel = sheet->factRowModel();
    EXPECT_EQ(panel->rowCount(), 0);
    sheet->toggleDetails();
    ASSERT_TRUE(sheet->showsDetails());
    // Opening the panel gathers its rows once.
    ASSERT_EQ(panel->rowCount(), 7);
    // Taken after the panel has opened, so the checks below count only what typing and the new
    // kind cause.
    const int before = collected;
    // Typing leaves the panel's rows alone; only a new kind gathers them again.
    QSignalSpy details(sheet.get(), &ReportSheetPresenter::detailsChanged);
    sheet->setNote(QStringLiteral("It stopped"));
    sheet->setEmail(QStringLiteral("a@b.cc"));
    EXPECT_EQ(details.count(), 0);
    EXPECT_EQ(collected, before);
    sheet->setKind(QStringLiteral("support"));
    EXPECT_EQ(sheet->kind(), QStringLiteral("support"));
    EXPECT_EQ(details.count(), 1);
    EXPECT_EQ(collected, before + 1);
    ASSERT_EQ(panel->rowCount(), 7);
    const int valueRole = panel->roleNames().key("value");
    // The collector puts the kind into the report, so this fails if the kind becomes a row of the
    // panel.
    for (int row = 0; row < panel->rowCount(); ++row)
        EXPECT_NE(panel->index(row, 0).data(valueRole).toString(), QStringLiteral("support"));
    // A text that names no kind is ignored, and the earlier kind stays.
    sheet->setKind(QStringLiteral("nonsense"));
    EXPECT_EQ(sheet->kind(), QStringLiteral("support"));
}

TEST_F(ReportSheet, AFailedSendKeepsWhatWasTypedAndTheNextSendShowsItsOwnCode)
{
    std::atomic<int> replies = 0;
    // The counter is raised before it is compared: the first request sees 1 and gets the 400 with
    // its message, the second sees 2 and gets the 204.
    server.route("POST", supportPath, [&replies](const LoopbackRequest &) {
        return ++replies == 1 ? LoopbackResponse(400, R"({"error":"Try later"})") : LoopbackResponse(204);
    });
    auto sheet = makeSheet();
    // The blanks around both texts are there to tell the typed text, which the sheet keeps, from
    // the posted text, which is trimmed.
    sheet->setNote(QStringLiteral("  It stops halfway.\n"));
    sheet->setEmail(QStringLiteral("  ada@example.com "));
    QSignalSpy finished(sheet.get(), &ReportSheetPresenter::sendFinished);

    sheet->send();
    // True as soon as send() returns, before any answer. canSend() is false meanwhile, so the
    // button can't start a second send.
    EXPECT_TRUE(sheet->sending());
    EXPECT_FALSE(sheet->canSend());
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_EQ(sheet->error(), QStringLiteral("Try later"));
    EXPECT_FALSE(sheet->sent());
    EXPECT_EQ(sheet->note(), QStringLiteral("  It stops halfway.\n"));
    EXPECT_EQ(sheet->email(), QStringLiteral("  ada@example.com "));
    EXPECT_EQ(sheet->kind(), QStringLiteral("failed"));

    sheet->send();
    // A new send clears the old error at once, without waiting for its own answer.
    EXPECT_FALSE(sheet->hasError());
    ASSERT_TRUE(finished.wait(10'000));
    EXPECT_TRUE(sheet->sent());
    EXPECT_FALSE(sheet->sending());

    const QList<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject first = QJsonDocument::fromJson(requests[0].body).object();
    const QJsonObject second = QJsonDocument::fromJson(requests[1].body).object();
    EXPECT_EQ(second.value("email"), QStringLiteral("ada@example.com"));
    EXPECT_TRUE(second.value("message").toString().startsWith(QStringLiteral("It stops halfway.\n\nReference: ")));
    // Each send draws a new code, so the two topics differ. The sheet's reference is the one of
    // the latest send, which is why it is compared with the second request.
    EXPECT_NE(first.value("topic"), second.value("topic"));
    EXPECT_TRUE(second.value("topic").toString().startsWith(u'[' + sheet->reference() + u']'));
}

TEST_F(ReportSheet, ASendOutlivesTheDismissedSheet)
{
    server.route("POST", supportPath, [](const LoopbackRequest &) { return LoopbackResponse(204); });
    // Declared before the sheet, so it is destroyed after it and can still count the answer.
    test::CountingHttpClient counting(client);
    auto sheet = makeSheet(ReportKind::failed, counting);
    sheet->setEmail(QStringLiteral("ada@example.com"));
    QSignalSpy dismissed(sheet.get(), &ReportSheetPresenter::dismissed);
    sheet->send();
    sheet->dismiss();
    EXPECT_EQ(dismissed.size(), 1);
    // Nothing waits between send() and this line, so the sheet goes while its request is still
    // open.
    sheet.reset();
    // The answer reaches a task whose sheet is gone, and the task goes on past it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return counting.ended() == 1; }, 10'000));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(ReportSheetHeight, FollowsTheVisibleScreenUpTo600)
{
    // The height is the screen's less 80, capped at 600: 500 gives 420, and 680 is the first
    // height that reaches the cap. An unknown screen gets the full 600.
    EXPECT_EQ(ReportSheetPresenter::sheetHeightFor(500), 420);
    EXPECT_EQ(ReportSheetPresenter::sheetHeightFor(1200), 600);
    EXPECT_EQ(ReportSheetPresenter::sheetHeightFor(680), 600);
    EXPECT_EQ(ReportSheetPresenter::sheetHeightFor(std::nullopt), 600);
}

} // namespace
