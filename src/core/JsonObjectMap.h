#pragma once

#include "core/JsonDecoder.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace quillmoss::jsonRead {

// An object used as a dictionary: every member is read by `element` under its own name. Any
// member that cannot be read, a null one included, fails the whole object.
template <typename Reader>
auto objectMap(Reader element)
{
    using Element = JsonReadType<Reader>;
    return [element = std::move(element)](const QJsonValue &value,
                                          JsonDecoder &at) -> std::optional<QMap<QString, Element>> {
        if (!value.isObject()) {
            at.rejectType(u"a dictionary", value);
            return std::nullopt;
        }
        const QJsonObject members = value.toObject();
        QMap<QString, Element> result;
        for (auto member = members.begin(); member != members.end(); ++member) {
            const QString name = member.key();
            const QJsonValue item = member.value();
            JsonDecoder itemAt = at.member(name, item);
            if (item.isNull()) {
                itemAt.reject(DecodeError::Kind::ValueNotFound,
                              QStringLiteral("Expected a value but found null instead."));
                return std::nullopt;
            }
            std::optional<Element> read = element(item, itemAt);
            if (!read || at.failed())
                return std::nullopt;
            result.insert(name, std::move(*read));
        }
        return result;
    };
}

} // namespace quillmoss::jsonRead
