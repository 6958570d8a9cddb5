#pragma once

#include "core/RawEnum.h"

#include <QString>

#include <cstdint>

namespace quillmoss {

class UserDefaults;

enum class Appearance { system, light, dark };
enum class ScanInterval { hourly, sixHours, daily, manually };
enum class AutonomyLevel { nothing, securityOnly, everything };
enum class ConcurrentUpdates { automatic, one, two, three };
// The length of a pause of automatic installs; its texts belong to the pages that offer it.
enum class PauseLength { hour, tomorrow, untilResumed };

// The text shown for a setting, localized. It can differ from the stored raw text.
QString title(Appearance value);
QString title(ScanInterval value);
QString title(AutonomyLevel value);
QString title(ConcurrentUpdates value);

namespace ConcurrentUpdatesSetting {
inline constexpr const char16_t *key = u"concurrentUpdates";
// Read again at every call, so a change in Settings takes effect on the next install run.
ConcurrentUpdates current(const UserDefaults &defaults);
// Automatic gives one worker on Macs with at most 8 GiB of memory, where two installs at
// once would compete for memory with the apps being replaced; two elsewhere.
int workerCount(ConcurrentUpdates value, std::uint64_t physicalMemory);
} // namespace ConcurrentUpdatesSetting

template <>
struct EnumCases<Appearance> {
    static constexpr std::array<std::pair<Appearance, const char16_t *>, 3> table{{
        {Appearance::system, u"System"},
        {Appearance::light, u"Light"},
        {Appearance::dark, u"Dark"},
    }};
};

template <>
struct EnumCases<ScanInterval> {
    static constexpr std::array<std::pair<ScanInterval, const char16_t *>, 4> table{{
        {ScanInterval::hourly, u"Hourly"},
        {ScanInterval::sixHours, u"6 hours"},
        {ScanInterval::daily, u"Daily"},
        {ScanInterval::manually, u"Manually"},
    }};
};

template <>
struct EnumCases<AutonomyLevel> {
    static constexpr std::array<std::pair<AutonomyLevel, const char16_t *>, 3> table{{
        {AutonomyLevel::nothing, u"Nothing without me"},
        {AutonomyLevel::securityOnly, u"Security fixes only"},
        {AutonomyLevel::everything, u"Everything, quietly"},
    }};
};

template <>
struct EnumCases<ConcurrentUpdates> {
    static constexpr std::array<std::pair<ConcurrentUpdates, const char16_t *>, 4> table{{
        {ConcurrentUpdates::automatic, u"automatic"},
        {ConcurrentUpdates::one, u"1"},
        {ConcurrentUpdates::two, u"2"},
        {ConcurrentUpdates::three, u"3"},
    }};
};

template <>
struct EnumCases<PauseLength> {
    // No raw texts are stored; the table only lists the cases in order.
    static constexpr std::array<std::pair<PauseLength, const char16_t *>, 3> table{{
        {PauseLength::hour, u"hour"},
        {PauseLength::tomorrow, u"tomorrow"},
        {PauseLength::untilResumed, u"untilResumed"},
    }};
};

} // namespace quillmoss
