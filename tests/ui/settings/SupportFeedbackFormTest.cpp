#include "FoundationHarness.h"
#include "core/NetworkHttpClient.h"
#include "support/Eventually.h"
#include "support/FakeFileChooser.h"
#include "support/LoopbackHttpsServer.h"
#include "ui/settings/SupportAttachments.h"
#include "ui/settings/SupportFeedbackPresenter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace quillmoss;
using test::LoopbackHttpsServer;
using test::LoopbackRequest;
using test::LoopbackResponse;

namespace {

const QString supportPath = QStringLiteral("/api/support");
// One text covers two limits: a single file of 3,145,729 bytes is refused with it, and so is a
// pair adding up to 4,194,305 bytes.
const QString tooLarge = QStringLiteral("Attachments must be under 4 MB total.");
const QString wrongKind = QStringLiteral("Choose PNG, JPEG, WebP, PDF, TXT, or ZIP files.");

class SupportForm : public ::testing::Test
{
protected:
    SupportForm()
    {
        // The default reply. A test wanting another one routes the path again before it sends.
        server.route("POST", supportPath, [](const LoopbackRequest &) { return LoopbackResponse(204); });
    }

    std::unique_ptr<SupportFeedbackPresenter> makeForm()
    {
        // The version given here must come back as appVersion in the posted body. The locale is
        // fixed so that the presenter does not pick up the region of the machine running the
        // tests.
        return std::make_unique<SupportFeedbackPresenter>(
            SupportFeedbackPresenter::Services{SupportPost(client, server.url(supportPath)), chooser,
                                               QStringLiteral("1.2"), [] { return QLocale(QLocale::English); }});
    }

    // A file of `size` bytes named `name` in the test's folder.
    QString file(const QString &name, qint64 size)
    {
        // The content is nothing but the letter x, so a file accepted as PNG or PDF was judged by
        // its name ending, not by its bytes. Reusing a name within one test overwrites the earlier
        // file.
        const QString path = folder.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'x'));
        return path;
    }

    // A failed ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    static void sendAndWait(SupportFeedbackPresenter &form)
    {
        // The spy must exist before send(), or a signal could pass unseen.
        QSignalSpy finished(&form, &SupportFeedbackPresenter::sendFinished);
        form.send();
        ASSERT_TRUE(form.isSending());
        // wait() counts only signals that arrive while it runs. The isSending check above shows
        // that the reply is still outstanding at this point.
        ASSERT_TRUE(finished.wait(10'000));
    }

    // Needs at least one recorded request, as last() on an empty list is undefined; call it after
    // sendAndWait. A body that is not a JSON object reads as an empty one, so the comparisons fail
    // instead of crashing.
    QJsonObject lastBody() const { return QJsonDocument::fromJson(server.requests().last().body).object(); }

    // Members are built in this order before the constructor body runs, so the server exists when
    // its route is set. Forms are locals of the tests and are destroyed before any of these.
    test::FoundationHarness harness;
    LoopbackHttpsServer server;
    NetworkHttpClient client{{LoopbackHttpsServer::authority()}};
    test::FakeFileChooser chooser;
    QTemporaryDir folder;
};

TEST_F(SupportForm, SendNeedsAnAddressAndTenCharactersAfterTrimming)
{
    // Both fields are trimmed before the check: nine digits padded to 15 characters stay too
    // short, ten padded digits pass. The address needs one @, no inner space, and a last part of
    // two letters, so b.c fails where b.cc passes. Length counts characters as the user sees them:
    // the final message has more than ten UTF-16 units and is still refused.
    const struct {
        const char *email;
        const char *message;
        bool canSend;
    } cases[] = {
        {"", "The app never updates.", false},
        {"  a@b.cc  ", "The app never updates.", true},
        {"a@b", "The app never updates.", false},
        {"a@@b.cc", "The app never updates.", false},
        {"a@b.c", "The app never updates.", false},
        {"a b@c.de", "The app never updates.", false},
        {"a@b.cc", "   123456789   ", false},
        {"a@b.cc", "  1234567890  ", true},
        // Ten user-perceived characters, though more UTF-16 units.
        {"a@b.cc", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", false},
    };
    // One form serves all rows, so the answer must follow the current fields and not an earlier
    // row.
    auto form = makeForm();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        SCOPED_TRACE(c.message);
        form->setEmail(QString::fromUtf8(c.email));
        form->setMessage(QString::fromUtf8(c.message));
        EXPECT_EQ(form->canSend(), c.canSend);
        EXPECT_EQ(form->sendAccessibilityValue(),
                  c.canSend ? QStringLiteral("Ready to send")
                            : QStringLiteral("Enter a valid email and at least 10 characters"));
    }
}

TEST_F(SupportForm, InvalidInputSetsAStatusAndSendsNothing)
{
    // send() checks the fields itself, whether or not the button was enabled. "Too short" is nine
    // characters, one below the minimum.
    auto form = makeForm();
    form->setEmail(QStringLiteral("a@b"));
    form->setMessage(QStringLiteral("The app never updates."));
    form->send();
    EXPECT_EQ(form->status(), QStringLiteral("Enter a valid reply email."));
    form->setEmail(QStringLiteral("a@b.cc"));
    form->setMessage(QStringLiteral("Too short"));
    form->send();
    EXPECT_EQ(form->status(), QStringLiteral("Add a little more detail so we can help."));
    EXPECT_FALSE(form->statusIsSuccess());
    // sendAndWait shows that isSending is true as soon as a real send() returns, so false here
    // means nothing is on its way and the empty request list needs no wait.
    EXPECT_FALSE(form->isSending());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(SupportForm, ASuccessClearsNameMessageAndFilesButKeepsTopicAndAddress)
{
    auto form = makeForm();
    EXPECT_EQ(form->topic(), QStringLiteral("Update not working"));
    // The stray spaces, capitals and line break are there to tell the typed text from the text
    // that is sent.
    form->setName(QStringLiteral("  Ada "));
    form->setEmail(QStringLiteral("User@Example.COM "));
    form->setTopic(QStringLiteral("Permissions"));
    form->setMessage(QStringLiteral("  Notebook asks for access on every start.\n"));
    form->importAttachments({file(QStringLiteral("log.txt"), 12)});
    ASSERT_TRUE(form->hasAttachments());
    ASSERT_NO_FATAL_FAILURE(sendAndWait(*form));

    EXPECT_EQ(form->status(), QStringLiteral("Report sent. We’ll reply to user@example.com."));
    EXPECT_TRUE(form->statusIsSuccess());
    EXPECT_EQ(form->name(), QString());
    EXPECT_EQ(form->message(), QString());
    EXPECT_FALSE(form->hasAttachments());
    EXPECT_EQ(form->topic(), QStringLiteral("Permissions"));
    // The field keeps exactly what was typed, trailing space included; only the status and the
    // body use the trimmed, lower-case address.
    EXPECT_EQ(form->email(), QStringLiteral("User@Example.COM "));

    const QJsonObject body = lastBody();
    EXPECT_EQ(body.value("name"), QStringLiteral("Ada"));
    EXPECT_EQ(body.value("email"), QStringLiteral("user@example.com"));
    EXPECT_EQ(body.value("topic"), QStringLiteral("Permissions"));
    EXPECT_EQ(body.value("message"), QStringLiteral("Notebook asks for access on every start."));
    EXPECT_EQ(body.value("appVersion"), QStringLiteral("1.2"));
    EXPECT_EQ(body.value("source"), QStringLiteral("macOS app"));
    // The content travels as Base64 of the file's twelve bytes.
    EXPECT_EQ(body.value("attachments").toArray().first().toObject().value("content"),
              QString::fromLatin1(QByteArray(12, 'x').toBase64()));
}

TEST_F(SupportForm, AFailureShowsTheServersWordsAndKeepsEveryField)
{
    server.route("POST", supportPath,
                 [](const LoopbackRequest &) { return LoopbackResponse(400, R"({"error":"Nope"})"); });
    auto form = makeForm();
    form->setName(QStringLiteral("Ada"));
    form->setEmail(QStringLiteral("ada@example.com"));
    form->setMessage(QStringLiteral("Notebook asks for access."));
    ASSERT_NO_FATAL_FAILURE(sendAndWait(*form));
    EXPECT_EQ(form->status(), QStringLiteral("Nope"));
    EXPECT_FALSE(form->statusIsSuccess());
    EXPECT_EQ(form->name(), QStringLiteral("Ada"));
    EXPECT_EQ(form->message(), QStringLiteral("Notebook asks for access."));
}

TEST_F(SupportForm, TheTopicGoesInEnglishWhileTheUiAndItsErrorsAreGerman)
{
    // Set before the form is made. The locale service still says English, so the German texts can
    // only come from this setting.
    harness.defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
    // An HTML body holds no error text to show, so the form must fall back to its own translated
    // sentence.
    server.route("POST", supportPath, [](const LoopbackRequest &) { return LoopbackResponse(500, "<html/>"); });
    auto form = makeForm();
    form->setEmail(QStringLiteral("ada@example.com"));
    form->setMessage(QStringLiteral("Notebook asks for access."));
    EXPECT_EQ(form->topicTitle(), QStringLiteral("Update funktioniert nicht"));
    ASSERT_NO_FATAL_FAILURE(sendAndWait(*form));
    EXPECT_EQ(lastBody().value("topic"), QStringLiteral("Update not working"));
    EXPECT_EQ(form->status(), QStringLiteral("Support ist vorübergehend nicht erreichbar. Bitte versuche es erneut."));
}

TEST_F(SupportForm, ChosenFilesAreCheckedForKindAndSizeAndARefusalKeepsTheEarlierChoice)
{
    auto form = makeForm();
    const QString first = file(QStringLiteral("first.png"), 1000);
    form->importAttachments({first});
    ASSERT_EQ(form->attachments().size(), 1);
    const QString summary = form->attachmentSummary();
    EXPECT_EQ(summary, QStringLiteral("1 attachment · 1 kB"));

    // The files are written while this table is built, so all but the gone one exist before the
    // first import. An accepted import replaces the earlier choice rather than adding to it: five
    // files follow one, then two follow five. Two files of 2,097,152 bytes make 4,194,304 and
    // pass; one byte more is refused.
    const struct {
        const char *label;
        QStringList paths;
        qsizetype accepted; // -1: refused
        // Left empty on a refused row, it asks only that some text is shown.
        QString refusal;
    } cases[] = {
        {"seven files, five read",
         {file("1.png", 10), file("2.jpg", 10), file("3.JPEG", 10), file("4.webp", 10), file("5.pdf", 10),
          file("6.txt", 10), file("7.zip", 10)},
         5,
         {}},
        {"one file just over its own limit", {file("big.zip", 3'145'729)}, -1, tooLarge},
        {"two files filling the total exactly", {file("a.pdf", 2'097'152), file("b.pdf", 2'097'152)}, 2, {}},
        {"one byte over the total", {file("c.pdf", 2'097'152), file("d.pdf", 2'097'153)}, -1, tooLarge},
        {"no name ending", {file("README", 10)}, -1, wrongKind},
        {"a kind not offered", {file("movie.mov", 10)}, -1, wrongKind},
        {"a file that is gone", {folder.filePath("gone.png")}, -1, {}},
    };
    // Holds the last accepted choice, against which every refusal is compared in full.
    QList<SupportAttachment> current = form->attachments();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        form->importAttachments(c.paths);
        if (c.accepted >= 0) {
            // The row before the two PDFs was refused, so this also shows that a good choice
            // clears the old status.
            EXPECT_FALSE(form->hasStatus());
            ASSERT_EQ(form->attachments().size(), c.accepted);
            EXPECT_EQ(form->attachments().first().filename, QFileInfo(c.paths.first()).fileName());
            current = form->attachments();
        } else {
            EXPECT_TRUE(form->hasStatus());
            EXPECT_FALSE(form->statusIsSuccess());
            if (!c.refusal.isEmpty()) {
                EXPECT_EQ(form->status(), c.refusal);
            } else {
                EXPECT_FALSE(form->status().isEmpty());
            }
            EXPECT_EQ(form->attachments(), current);
        }
    }
    // The two PDFs were the last accepted choice and outlived the four refusals after them.
    EXPECT_EQ(form->attachments().last().type, QStringLiteral("application/pdf"));
}

TEST_F(SupportForm, AddAttachmentOffersTheSixKindsAndACancelChangesNothing)
{
    auto form = makeForm();
    form->importAttachments({file(QStringLiteral("kept.png"), 10)});
    // An empty list is how the chooser reports a cancel.
    chooser.openedFiles = {};
    form->addAttachment();
    // The chooser is not asked before addAttachment() returns, so its request has to be waited
    // for.
    ASSERT_TRUE(test::eventually([&] { return !chooser.openRequests.isEmpty(); }));
    EXPECT_EQ(chooser.openRequests.first().extensions, SupportAttachments::extensions());
    EXPECT_EQ(form->attachments().size(), 1);

    chooser.openedFiles = {file(QStringLiteral("new.txt"), 10)};
    form->addAttachment();
    // The new file comes first only if it replaced kept.png; appended, it would be second.
    ASSERT_TRUE(test::eventually([&] { return form->attachments().first().filename == QStringLiteral("new.txt"); }));
}

} // namespace
