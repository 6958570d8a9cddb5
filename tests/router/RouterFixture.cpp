#include "RouterFixture.h"

#include "download/InstallJob.h"
#include "installer/InstallOptions.h"
#include "platform/AccountName.h"
#include "support/Await.h"

#include <QLocale>

#include <unistd.h>

namespace quillmoss::test {

using namespace std::chrono_literals;

void RouterFixture::SetUp()
{
    DirectInstallFixture::SetUp();
    const std::optional<QString> account = accountName(::geteuid());
    ASSERT_TRUE(account);
    userName = *account;
    ASSERT_TRUE(paths.setToolPath(Tool::Brew, brew.path()));
}

InstallRoutes RouterFixture::routes()
{
    const SparkleInstall::InstallServices direct = services();
    const SparkleInstall::AppProcesses processes{*apps, windows, *processClock};
    return {{direct.download,
             direct.unpack,
             {processes, *swap, paths, helper.coordinator()},
             {processes, paths, helper.coordinator(), kept, defaults, direct.package.verifyInstalledIdentity},
             quarantine,
             facts,
             scanner,
             delta,
             ledger,
             temporary,
             {}},
            space,
            artifacts,
            urls,
            userName};
}

RouterFixture::Answer RouterFixture::run(const AppRecord &record, bool allowTakeOver,
                                         std::shared_ptr<AskpassSession> askpass)
{
    InstallJob job;
    job.stage = [this](UpdateStage reached) {
        reported.append(reached);
        reservedAtStage.append(space.reservation(app.bundleIdentifier).has_value());
    };
    InstallOptions options{.keepPrevious = true,
                           .askpass = std::move(askpass),
                           .appName = QStringLiteral("Example"),
                           .allowTakeOver = allowTakeOver};
    auto answer = settleWithin(router.install(record, std::move(options), std::move(job)), 120s);
    if (!answer)
        throw std::runtime_error("the install did not end");
    return std::move(*answer);
}

QString RouterFixture::text(const UpdateFailure &failure)
{
    return localizedDescription(failure, QLocale(QLocale::English, QLocale::UnitedStates));
}

QString RouterFixture::text(const Answer &answer)
{
    if (!answer)
        return text(answer.error());
    return *answer ? QStringLiteral("installed ") + (*answer)->shortVersion : QStringLiteral("nothing");
}

AvailableUpdate RouterFixture::servedUpdate(const QString &path, const QString &format, const QString &version)
{
    const QByteArray bytes = download(newBundle(version), format);
    AvailableUpdate update = signedUpdate(serve(path, bytes), bytes);
    update.shortVersion = version;
    return update;
}

QList<QStringList> RouterFixture::brewCommands() const
{
    QList<QStringList> commands;
    for (const QStringList &call : brew.calls()) {
        const QString verb = call.value(0);
        if (verb != u"info" && verb != u"--cache" && verb != u"update")
            commands.append(call);
    }
    return commands;
}

} // namespace quillmoss::test
