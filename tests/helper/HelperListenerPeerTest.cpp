#include "HelperTransportClient.h"

#include "helper/HelperCalls.h"
#include "helper/HelperListener.h"
#include "installer/HelperCall.h"
#include "installer/HelperProtocol.h"
#include "support/AppBundleBuilder.h"
#include "support/ChildMode.h"
#include "support/CodeSigner.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillmoss;
using namespace quillmoss::test;
using namespace Qt::StringLiterals;

namespace {

class CountingCalls final : public HelperCalls
{
public:
    QCoro::Task<HelperReply> replaceBundle(HelperCaller, QString, QString) override { co_return std::nullopt; }
    QCoro::Task<HelperReply> installPackage(HelperCaller, QString) override { co_return std::nullopt; }
    QCoro::Task<HelperReply> updateStoreApp(HelperCaller, qint64, QString, QString, StoreProgress) override
    {
        co_return std::nullopt;
    }
    bool cancelStoreUpdate(qint64) override
    {
        ++cancels;
        return false;
    }
    int cancels = 0;
};

const QString team = QStringLiteral(QUILLMOSS_TEAM_IDENTIFIER);

// Clients are copies of this test program inside app bundles, checked against the app's
// requirement with the test's own trust store.
class PeerByCode : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Result<FileDescriptor, QString> bound = HelperListener::bindSocket(socket);
        ASSERT_TRUE(bound);
        listener = std::make_unique<HelperListener>(
            std::move(*bound), PeerCodeRequirement{HelperProtocol::clientRequirement(), trust}, calls);
        ASSERT_TRUE(listener->listen());
    }

    // "<name>.app" whose executable is this program; sealed when `identifier` is set.
    QString clientBundle(const QString &name, const std::optional<QString> &identifier,
                         const std::optional<QString> &sealTeam = team)
    {
        const QString bundle = AppBundleBuilder(name).executableBytes("placeholder").build(testRoot() + u"/clients"_s);
        const QString executable = bundle + u"/Contents/MacOS/"_s + name;
        QFile::remove(executable);
        EXPECT_TRUE(QFile::copy(ownExecutable(), executable));
        QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (identifier) {
            const auto key = CodeSigner::keyFor(trust, SealAnchor::developer, sealTeam);
            EXPECT_TRUE(
                key && CodeSigner::sign(bundle, {*identifier, sealTeam, u"Developer ID Application"_s}, trust, *key));
        }
        return executable;
    }

    const QString socket = QDir::tempPath() + u"/helper.socket"_s;
    const TrustStore trust{testRoot() + u"/trust"_s};
    const QJsonObject cancel = helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), {5});
    CountingCalls calls;
    std::unique_ptr<HelperListener> listener;
};

TEST_F(PeerByCode, TheSealedAppIsAnswered)
{
    const HelperExchange exchange =
        exchangeFromChild(clientBundle(u"Quillmoss"_s, u"com.tidalsparrow.quillmoss"_s), socket, cancel);
    EXPECT_EQ(exchange.received, (QList<QJsonObject>{{{u"value"_s, false}}}));
    EXPECT_EQ(calls.cancels, 1);
}

TEST_F(PeerByCode, AnyOtherClientIsClosedUnanswered)
{
    const struct {
        const char *name;
        QString executable;
    } cases[] = {
        {"unsealed", clientBundle(u"Unsealed"_s, std::nullopt)},
        {"another identifier", clientBundle(u"Other"_s, u"com.tidalsparrow.quillmoss.other"_s)},
        {"another team", clientBundle(u"Team"_s, u"com.tidalsparrow.quillmoss"_s, u"Q9Z8Y7X6W5"_s)},
        {"outside any bundle", ownExecutable()},
    };
    for (const auto &c : cases) {
        const HelperExchange exchange = exchangeFromChild(c.executable, socket, cancel);
        EXPECT_TRUE(exchange.connected) << c.name;
        EXPECT_TRUE(exchange.closed) << c.name;
        EXPECT_TRUE(exchange.received.isEmpty()) << c.name;
    }
    EXPECT_EQ(calls.cancels, 0);
}

TEST_F(PeerByCode, AClientWhoseFileWasReplacedIsClosedUnanswered)
{
    const QString executable = clientBundle(u"Quillmoss"_s, u"com.tidalsparrow.quillmoss"_s);
    // The bundle still holds the sealed bytes, but in another file than the one that runs.
    const HelperExchange exchange = exchangeFromChild(executable, socket, cancel, [&] {
        const QString fresh = executable + u".new"_s;
        ASSERT_TRUE(QFile::copy(executable, fresh));
        ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(executable).constData()), 0);
    });
    EXPECT_TRUE(exchange.connected);
    EXPECT_TRUE(exchange.closed);
    EXPECT_TRUE(exchange.received.isEmpty());
    EXPECT_EQ(calls.cancels, 0);
}

} // namespace
