#include "InspectArguments.h"

#include <QList>

namespace {

struct Group {
    QStringList names;
    bool optional = false;
};

QList<Group> groups(QStringView synopsis)
{
    QList<Group> result;
    bool inBrackets = false;
    for (QStringView word : synopsis.split(u' ', Qt::SkipEmptyParts)) {
        const bool opens = word.startsWith(u'[');
        const bool closes = word.endsWith(u']');
        if (opens)
            word = word.sliced(1);
        if (closes)
            word.chop(1);
        if (!inBrackets)
            result.append(Group{{}, opens});
        result.last().names.append(word.toString());
        inBrackets = (inBrackets || opens) && !closes;
    }
    return result;
}

} // namespace

std::optional<WrongArguments> checkPositionals(const QStringList &arguments, QStringView synopsis)
{
    qsizetype next = 0;
    for (const Group &group : groups(synopsis)) {
        const qsizetype left = arguments.size() - next;
        if (group.optional && left == 0)
            break;
        if (left < group.names.size())
            return missingArgument(group.names.at(left));
        next += group.names.size();
    }
    if (next < arguments.size())
        return unexpectedArgument(arguments.at(next));
    return std::nullopt;
}

WrongArguments missingArgument(const QString &name)
{
    return {QStringLiteral("missing argument %1").arg(name)};
}

WrongArguments unexpectedArgument(const QString &argument)
{
    if (argument.startsWith(u'-') && argument.size() > 1)
        return {QStringLiteral("unknown option %1").arg(argument)};
    return {QStringLiteral("unexpected argument %1").arg(argument)};
}

WrongArguments missingValue(const QString &option)
{
    return {QStringLiteral("%1 needs a value").arg(option)};
}

WrongArguments missingOption(const QString &option)
{
    return {QStringLiteral("missing option %1").arg(option)};
}
