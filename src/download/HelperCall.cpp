#include "download/HelperCall.h"

#include "core/ResumeOnce.h"
#include "download/DownloadLog.h"
#include "download/HelperProtocol.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <qcoro/qcorofuture.h>

namespace quillmoss {

namespace {

using Outcome = Result<void, PrivilegedCommand::Error>;

Outcome failedWith(QString message)
{
    return fail(PrivilegedCommand::Error(PrivilegedCommand::Failure::failed(std::move(message))));
}

QString interruptedText()
{
    return QCoreApplication::translate("Quillmoss", "Quillmoss's update helper was interrupted.");
}

QString notConnectedText()
{
    return QCoreApplication::translate("Quillmoss", "Quillmoss could not connect to its update helper.");
}

} // namespace

QJsonObject helperMessage(const QString &selector, const QJsonArray &arguments)
{
    return QJsonObject{{QStringLiteral("selector"), selector}, {QStringLiteral("args"), arguments}};
}

Result<void, PrivilegedCommand::Error> helperReplyOutcome(const QJsonObject &reply)
{
    const QJsonValue error = reply.value(QStringLiteral("error"));
    if (error.isNull())
        return {};
    const QJsonObject details = error.toObject();
    const QString domain = details.value(QStringLiteral("domain")).toString();
    const QJsonValue code = details.value(QStringLiteral("code"));
    if (domain == QString::fromUtf16(HelperProtocol::errorDomain) && code.isDouble()
        && code.toInteger(-1) == HelperProtocol::cancelledCode)
        return fail(PrivilegedCommand::Error(CancellationError{}));
    return failedWith(details.value(QStringLiteral("message")).toString());
}

QCoro::Task<Result<void, PrivilegedCommand::Error>> callHelper(HelperConnection::Endpoint endpoint, QJsonObject command,
                                                               std::shared_ptr<StoreProgressSink> progress)
{
    Result<std::unique_ptr<HelperConnection>, HelperConnection::OpenFailure> opened = HelperConnection::open(endpoint);
    if (!opened) {
        if (opened.error().refused) {
            qCCritical(lcInstaller).noquote()
                << "Refused a helper socket that isn't served by the installed helper as root:"
                << opened.error().description;
            co_return failedWith(notConnectedText());
        }
        co_return failedWith(opened.error().description);
    }
    const std::unique_ptr<HelperConnection> connection = std::move(*opened);
    HelperConnection *channel = connection.get();
    const auto gate = std::make_shared<ResumeOnce<Outcome>>();

    QObject::connect(channel, &HelperConnection::interrupted, channel,
                     [gate] { gate->resume(failedWith(interruptedText())); });
    QObject::connect(
        channel, &HelperConnection::received, channel, [gate, channel, progress](const QJsonObject &message) {
            const QJsonValue selector = message.value(QStringLiteral("selector"));
            if (selector.isString()) {
                if (progress && selector.toString() == QString::fromUtf16(HelperProtocol::storeUpdateProgress))
                    progress->receive(message.value(QStringLiteral("args")).toArray());
                return;
            }
            if (!message.contains(QStringLiteral("error")))
                return;
            // The reply ends the call: nothing the helper sends after it is read.
            channel->invalidate();
            gate->resume(helperReplyOutcome(message));
        });

    if (!channel->send(command)) {
        channel->invalidate();
        gate->resume(failedWith(interruptedText()));
    }
    QFuture<Outcome> finished = gate->future();
    Outcome outcome = co_await finished;
    connection->invalidate();
    co_return outcome;
}

} // namespace quillmoss
