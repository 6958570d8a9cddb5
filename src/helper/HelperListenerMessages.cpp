#include "helper/HelperListenerMessages.h"

#include "download/HelperProtocol.h"

#include <QJsonArray>
#include <QJsonValue>

namespace quillmoss::HelperListenerMessages {

namespace {

std::optional<QString> text(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A whole number that fits 64 bits; a fraction, or a number beyond that range, is none.
std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 low = value.toInteger(0);
    if (low != value.toInteger(1))
        return std::nullopt;
    return low;
}

template <typename... Values>
bool allPresent(const Values &...values)
{
    return (values.has_value() && ...);
}

// The arguments each selector takes, in order.
std::optional<qsizetype> argumentCount(const QString &selector)
{
    if (selector == QString::fromUtf16(HelperProtocol::replaceBundle))
        return 2;
    if (selector == QString::fromUtf16(HelperProtocol::installPackage))
        return 1;
    if (selector == QString::fromUtf16(HelperProtocol::updateStoreApp))
        return 3;
    if (selector == QString::fromUtf16(HelperProtocol::cancelStoreUpdate))
        return 1;
    return std::nullopt;
}

std::optional<Call> typedCall(const QString &selector, const QJsonArray &args)
{
    if (selector == QString::fromUtf16(HelperProtocol::replaceBundle)) {
        const auto destination = text(args.at(0));
        const auto source = text(args.at(1));
        if (allPresent(destination, source))
            return ReplaceBundle{*destination, *source};
    } else if (selector == QString::fromUtf16(HelperProtocol::installPackage)) {
        if (const auto package = text(args.at(0)))
            return InstallPackage{*package};
    } else if (selector == QString::fromUtf16(HelperProtocol::updateStoreApp)) {
        const auto storeID = integer(args.at(0));
        const auto app = text(args.at(1));
        const auto tool = text(args.at(2));
        if (allPresent(storeID, app, tool))
            return UpdateStoreApp{*storeID, *app, *tool};
    } else if (selector == QString::fromUtf16(HelperProtocol::cancelStoreUpdate)) {
        if (const auto storeID = integer(args.at(0)))
            return CancelStoreUpdate{*storeID};
    }
    return std::nullopt;
}

} // namespace

QString describe(CallRefusal refusal)
{
    switch (refusal) {
    case CallRefusal::notACall:
        return QStringLiteral("the message is no call");
    case CallRefusal::unknownSelector:
        return QStringLiteral("the call is none the helper answers");
    case CallRefusal::wrongArgumentCount:
        return QStringLiteral("the call has the wrong number of arguments");
    case CallRefusal::wrongArgumentType:
        return QStringLiteral("an argument of the call has the wrong type");
    }
    return QStringLiteral("the message is no call");
}

Result<Call, CallRefusal> parseCall(const QJsonObject &message)
{
    const QJsonValue selector = message.value(QStringLiteral("selector"));
    const QJsonValue args = message.value(QStringLiteral("args"));
    if (message.size() != 2 || !selector.isString() || !args.isArray())
        return fail(CallRefusal::notACall);
    const QString name = selector.toString();
    const QJsonArray arguments = args.toArray();
    const std::optional<qsizetype> count = argumentCount(name);
    if (!count)
        return fail(CallRefusal::unknownSelector);
    if (arguments.size() != *count)
        return fail(CallRefusal::wrongArgumentCount);
    std::optional<Call> call = typedCall(name, arguments);
    if (!call)
        return fail(CallRefusal::wrongArgumentType);
    return std::move(*call);
}

QJsonObject reply(const HelperReply &outcome)
{
    if (!outcome)
        return {{QStringLiteral("error"), QJsonValue::Null}};
    return {{QStringLiteral("error"),
             QJsonObject{{QStringLiteral("domain"), QString::fromUtf16(HelperProtocol::errorDomain)},
                         {QStringLiteral("code"), outcome->code},
                         {QStringLiteral("message"), outcome->message}}}};
}

QJsonObject cancelReply(bool cancelled)
{
    return {{QStringLiteral("value"), cancelled}};
}

QJsonObject progress(qint64 storeID, qint64 phase, double fraction)
{
    return {{QStringLiteral("selector"), QString::fromUtf16(HelperProtocol::storeUpdateProgress)},
            {QStringLiteral("args"), QJsonArray{storeID, phase, fraction}}};
}

} // namespace quillmoss::HelperListenerMessages
