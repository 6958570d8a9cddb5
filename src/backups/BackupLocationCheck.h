#pragma once

#include "core/RawEnum.h"

#include <QString>

namespace quillmoss {

// What a folder the user picked for the backup store is worth.
struct BackupLocationCheck {
    enum class Case {
        // Not an existing folder, or its volume cannot be read.
        unusable,
        // The volume is mounted read-only, or the folder denies this process writing.
        notWritable,
        // A network share.
        notLocal,
        // The folder is the store root in force, or holds it as its store folder.
        sameLocation,
        // The folder lies inside the store root in force or inside the default root.
        insideBackups,
        // A file system the store does not go on; `format` names it.
        unsupportedFormat,
        usable,
    };

    Case value = Case::unusable;
    QString format = {};

    static BackupLocationCheck unsupported(QString format) { return {Case::unsupportedFormat, std::move(format)}; }

    friend bool operator==(const BackupLocationCheck &, const BackupLocationCheck &) = default;
};

template <>
struct EnumCases<BackupLocationCheck::Case> {
    static constexpr std::array<std::pair<BackupLocationCheck::Case, const char16_t *>, 7> table{{
        {BackupLocationCheck::Case::unusable, u"unusable"},
        {BackupLocationCheck::Case::notWritable, u"notWritable"},
        {BackupLocationCheck::Case::notLocal, u"notLocal"},
        {BackupLocationCheck::Case::sameLocation, u"sameLocation"},
        {BackupLocationCheck::Case::insideBackups, u"insideBackups"},
        {BackupLocationCheck::Case::unsupportedFormat, u"unsupportedFormat"},
        {BackupLocationCheck::Case::usable, u"usable"},
    }};
};

} // namespace quillmoss
