#pragma once

#include "core/RawEnum.h"

#include <QList>

#include <optional>

namespace quillmoss {

// Where an app gets its updates, and through which source an offered update comes.
enum class UpdateSource { sparkle, homebrew, github, electronFeed, tauriFeed, macAppStore, selfUpdating, unknown };

// Why the user must fetch an update by hand.
enum class ManualReason { newMajorApp, noDeveloperSignature, ownInstaller };

// How a Homebrew cask installs when it runs installer scripts.
enum class CaskInstaller { script, scriptAsAdmin };

// The installer kind of a cask from the sudo flag of each of its installer scripts, in cask
// order: nothing without scripts, scriptAsAdmin when any runs as administrator.
std::optional<CaskInstaller> caskInstallerFromSudoFlags(const QList<bool> &sudoFlags);

// The state of a queue row, and the stage an install in progress reports.
enum class LoaderCellState { installed, installing, downloading, queued };
enum class UpdateStage { downloading, installing };

template <>
struct EnumCases<UpdateSource> {
    static constexpr std::array<std::pair<UpdateSource, const char16_t *>, 8> table{{
        {UpdateSource::sparkle, u"sparkle"},
        {UpdateSource::homebrew, u"homebrew"},
        {UpdateSource::github, u"github"},
        {UpdateSource::electronFeed, u"electronFeed"},
        {UpdateSource::tauriFeed, u"tauriFeed"},
        {UpdateSource::macAppStore, u"macAppStore"},
        {UpdateSource::selfUpdating, u"selfUpdating"},
        {UpdateSource::unknown, u"unknown"},
    }};
};

template <>
struct EnumCases<ManualReason> {
    static constexpr std::array<std::pair<ManualReason, const char16_t *>, 3> table{{
        {ManualReason::newMajorApp, u"newMajorApp"},
        {ManualReason::noDeveloperSignature, u"noDeveloperSignature"},
        {ManualReason::ownInstaller, u"ownInstaller"},
    }};
};

template <>
struct EnumCases<CaskInstaller> {
    static constexpr std::array<std::pair<CaskInstaller, const char16_t *>, 2> table{{
        {CaskInstaller::script, u"script"},
        {CaskInstaller::scriptAsAdmin, u"scriptAsAdmin"},
    }};
};

} // namespace quillmoss
