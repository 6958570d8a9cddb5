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

std::optional<Call> callOf(const QString &selector, const QJsonArray &args)
{
    if (selector == QString::fromUtf16(HelperProtocol::replaceBundle) && args.size() == 2) {
        const auto destination = text(args.at(0));
        const auto source = text(args.at(1));
        if (allPresent(destination, source))
            return ReplaceBundle{*destination, *source};
    } else if (selector == QString::fromUtf16(HelperProtocol::installPackage) && args.size() == 1) {
        if (const auto package = text(args.at(0)))
            return InstallPackage{*package};
    } else if (selector == QString::fromUtf16(HelperProtocol::updateStoreApp) && args.size() == 3) {
        const auto storeID = integer(args.at(0));
        const auto app = text(args.at(1));
        const auto tool = text(args.at(2));
        if (allPresent(storeID, app, tool))
            return UpdateStoreApp{*storeID, *app, *tool};
    } else if (selector == QString::fromUtf16(HelperProtocol::cancelStoreUpdate) && args.size() == 1) {
        if (const auto storeID = integer(args.at(0)))
            return CancelStoreUpdate{*storeID};
    }
    return std::nullopt;
}

} // namespace

std::optional<Call> parseCall(const QJsonObject &message)
{
    const QJsonValue selector = message.value(QStringLiteral("selector"));
    const QJsonValue args = message.value(QStringLiteral("args"));
    if (message.size() != 2 || !selector.isString() || !args.isArray())
        return std::nullopt;
    return callOf(selector.toString(), args.toArray());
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
