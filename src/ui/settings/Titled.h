#pragma once

#include "core/RawEnum.h"

#include <QString>
#include <QStringList>

#include <concepts>

namespace quillmoss {

// An option type the settings show by title and store by raw text: each case has a title in the
// app language, a raw value, and the cases come in the order a choice lists them.
template <typename E>
concept Titled = requires(E value)
{
    {
        title(value)
        } -> std::convertible_to<QString>;
    {
        rawValue(value)
        } -> std::convertible_to<QString>;
    allCases<E>();
};

// What a settings search finds one option by: its stored text and the title the user reads, so
// either finds the section that offers it.
template <Titled E>
QString optionSearchWords(E value)
{
    return rawValue(value) + u' ' + title(value);
}

// The words of every case of `cases`, in order, each through `words`, joined by single spaces.
template <typename Cases, typename Words>
QString searchWords(const Cases &cases, Words words)
{
    QStringList parts;
    for (const auto &value : cases)
        parts.append(words(value));
    return parts.join(u' ');
}

// The search words of a whole option type, read in the app language now.
template <Titled E>
QString searchWords()
{
    return searchWords(allCases<E>(), [](E value) { return optionSearchWords(value); });
}

} // namespace quillmoss
