#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <span>
#include <utility>

namespace quillmoss {

// Enums whose cases are stored and sent as texts specialise EnumCases with the table of
// their cases in declaration order: `static constexpr std::array<std::pair<E, const char16_t *>, N>
// table`. The generic helpers below then give the text of a case, the case of a text (exact,
// case-sensitive) and the list of all cases.
template <typename E>
struct EnumCases;

template <typename E>
QString rawValue(E value)
{
    for (const auto &[candidate, text] : EnumCases<E>::table) {
        if (candidate == value)
            return QString::fromUtf16(text);
    }
    return {};
}

template <typename E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &[candidate, raw] : EnumCases<E>::table) {
        if (text == QStringView(raw))
            return candidate;
    }
    return std::nullopt;
}

template <typename E>
constexpr auto allCases()
{
    std::array<E, EnumCases<E>::table.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = EnumCases<E>::table[i].first;
    return cases;
}

} // namespace quillmoss
