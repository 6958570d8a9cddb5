/*
 * Turns a client's JSON message into one of the typed calls, and the helper's outcomes into the
 * JSON sent back. parseCall() works from the outside in: the shape of the message, its selector,
 * the number of arguments, then their types. The first check that fails names the refusal, so each
 * later step may rely on the earlier ones. Nothing is kept between messages.
 */
#include "helper/HelperListenerMessages.h"

#include "core/JsonDecoder.h"
#include "download/HelperProtocol.h"

#include <QJsonArray>
#include <QJsonValue>

namespace quillmoss::HelperListenerMessages {

namespace {

// An argument of the call read by `read`; one of another type answers nothing.
template <typename Reader>
auto argument(JsonDecoder &call, const QJsonArray &args, qsizetype index, Reader read)
{
    // The index lies within the list, because parseCall() has matched its size with
    // argumentCount() before any argument is read.
    return jsonRead::lenient(std::move(read))(args.at(index), call);
}

// True only if each value is there, which has to be known before typedCall() dereferences them.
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
    // No count at all, as opposed to a wrong one: parseCall() reports this as an unknown selector.
    return std::nullopt;
}

// Handles the same selectors as argumentCount(), and the two must change together: one added only
// there would be refused here as a wrong argument type, and one added only here would never be
// reached.
std::optional<Call> typedCall(JsonDecoder &call, const QString &selector, const QJsonArray &args)
{
    if (selector == QString::fromUtf16(HelperProtocol::replaceBundle)) {
        const auto destination = argument(call, args, 0, jsonRead::text);
        const auto source = argument(call, args, 1, jsonRead::text);
        if (allPresent(destination, source))
            return ReplaceBundle{*destination, *source};
    } else if (selector == QString::fromUtf16(HelperProtocol::installPackage)) {
        if (const auto package = argument(call, args, 0, jsonRead::text))
            return InstallPackage{*package};
    } else if (selector == QString::fromUtf16(HelperProtocol::updateStoreApp)) {
        const auto storeID = argument(call, args, 0, jsonRead::wholeNumber);
        const auto app = argument(call, args, 1, jsonRead::text);
        const auto tool = argument(call, args, 2, jsonRead::text);
        if (allPresent(storeID, app, tool))
            return UpdateStoreApp{*storeID, *app, *tool};
    } else if (selector == QString::fromUtf16(HelperProtocol::cancelStoreUpdate)) {
        if (const auto storeID = argument(call, args, 0, jsonRead::wholeNumber))
            return CancelStoreUpdate{*storeID};
    }
    // Reached when an argument did not read as its type, since parseCall() has already turned
    // unknown selectors away.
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
    // The switch has no default, so a compiler can warn of a refusal left out; this answers for a
    // value outside the enumeration.
    return QStringLiteral("the message is no call");
}

Result<Call, CallRefusal> parseCall(const QJsonObject &message)
{
    JsonDecoder in(message);
    const std::optional<QString> selector = in.lenient(u"selector", jsonRead::text);
    const std::optional<QJsonArray> arguments = in.lenient(u"args", jsonRead::elements);
    // With both members present, a size of two rules out anything else: a selector, args and one
    // more member make three, and the message is refused.
    if (message.size() != 2 || !selector || !arguments)
        return fail(CallRefusal::notACall);
    const std::optional<qsizetype> count = argumentCount(*selector);
    if (!count)
        return fail(CallRefusal::unknownSelector);
    if (arguments->size() != *count)
        return fail(CallRefusal::wrongArgumentCount);
    std::optional<Call> call = typedCall(in, *selector, *arguments);
    if (!call)
        return fail(CallRefusal::wrongArgumentType);
    return std::move(*call);
}

QJsonObject reply(const HelperReply &outcome)
{
    // An explicit null tells the client that the call ended without an error.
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
    // Shaped like a call, with a selector and args, so it differs from a reply, which has "error"
    // or "value". For example, id 42 in phase 1 at one half gives the args [42, 1, 0.5].
    return {{QStringLiteral("selector"), QString::fromUtf16(HelperProtocol::storeUpdateProgress)},
            {QStringLiteral("args"), QJsonArray{storeID, phase, fraction}}};
}

} // namespace quillmoss::HelperListenerMessages
