#include "download/PrivilegedCommand.h"

#include "core/ResumeOnce.h"
#include "download/HelperCall.h"
#include "download/HelperProtocol.h"
#include "records/StoreTool.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <qcoro/qcorofuture.h>

#include <memory>

namespace quillmoss::PrivilegedCommand {

namespace {

// The path as the helper is sent it: absolute, without "." or ".." and doubled slashes. Links
// are left for the helper to resolve and check.
QString standardized(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QCoro::Task<Outcome> afterInstalling(PrivilegedHelperCoordinator &helper, QJsonObject command,
                                     std::shared_ptr<StoreProgressSink> progress)
{
    const Result<void, Failure> installed = co_await helper.ensureInstalled();
    if (!installed)
        co_return fail(Error(installed.error()));
    HelperConnection::Endpoint endpoint = helper.endpoint();
    const Outcome outcome = co_await callHelper(std::move(endpoint), std::move(command), std::move(progress));
    co_return outcome;
}

} // namespace

QCoro::Task<Outcome> replaceBundle(PrivilegedHelperCoordinator &helper, QString installed, QString replacement)
{
    QJsonObject command = helperMessage(QString::fromUtf16(HelperProtocol::replaceBundle),
                                        QJsonArray{standardized(installed), standardized(replacement)});
    std::shared_ptr<StoreProgressSink> noProgress;
    const Outcome outcome = co_await afterInstalling(helper, std::move(command), std::move(noProgress));
    co_return outcome;
}

QCoro::Task<Outcome> installPackage(PrivilegedHelperCoordinator &helper, QString package)
{
    QJsonObject command =
        helperMessage(QString::fromUtf16(HelperProtocol::installPackage), QJsonArray{standardized(package)});
    std::shared_ptr<StoreProgressSink> noProgress;
    const Outcome outcome = co_await afterInstalling(helper, std::move(command), std::move(noProgress));
    co_return outcome;
}

std::optional<QString> storeToolURL(const QString &appBundle)
{
    if (!bundleHasStoreTool(appBundle))
        return std::nullopt;
    return appBundle + QStringLiteral("/Contents/Resources/mas");
}

QCoro::Task<Outcome> updateStoreApp(PrivilegedHelperCoordinator &helper, qint64 storeID, QString app,
                                    std::function<void(StoreUpdatePhase, double)> progress)
{
    const std::optional<QString> tool = storeToolURL(helper.appBundle());
    if (!tool)
        co_return fail(
            Error(Failure::failed(QCoreApplication::translate("Quillmoss", "Quillmoss's App Store tool is missing."))));
    // The tool's path goes as it is: the helper resolves it and checks what it finds.
    QJsonObject command = helperMessage(QString::fromUtf16(HelperProtocol::updateStoreApp),
                                        QJsonArray{storeID, standardized(app), *tool});
    auto sink = std::make_shared<StoreProgressSink>(std::move(progress));
    const Outcome outcome = co_await afterInstalling(helper, std::move(command), std::move(sink));
    co_return outcome;
}

QCoro::Task<bool> cancelStoreUpdate(PrivilegedHelperCoordinator &helper, qint64 storeID)
{
    Result<std::unique_ptr<HelperConnection>, HelperConnection::OpenFailure> opened =
        HelperConnection::open(helper.endpoint());
    if (!opened)
        co_return false;
    const std::unique_ptr<HelperConnection> connection = std::move(*opened);
    HelperConnection *channel = connection.get();
    const auto answered = std::make_shared<ResumeOnce<bool>>();
    QObject::connect(channel, &HelperConnection::interrupted, channel, [answered] { answered->resume(false); });
    QObject::connect(channel, &HelperConnection::received, channel, [answered, channel](const QJsonObject &reply) {
        if (!reply.contains(QStringLiteral("value")))
            return;
        channel->invalidate();
        answered->resume(reply.value(QStringLiteral("value")).toBool(false));
    });
    const QJsonObject command =
        helperMessage(QString::fromUtf16(HelperProtocol::cancelStoreUpdate), QJsonArray{storeID});
    if (!channel->send(command)) {
        channel->invalidate();
        answered->resume(false);
    }
    QFuture<bool> reply = answered->future();
    const bool cancelled = co_await reply;
    connection->invalidate();
    co_return cancelled;
}

} // namespace quillmoss::PrivilegedCommand
