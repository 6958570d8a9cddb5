#pragma once

#include "core/RawEnum.h"
#include "move/MoveFile.h"
#include "tools/ToolManagerID.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

// The one judge of the tool names a move file carries. The names come from another Mac's file
// and go, each as an argument of its own, to brew, npm, pnpm or uv, which read a path, a
// tarball, a wheel, a URL or a git spec as something to install just as readily as a name. So
// only what each registry itself names passes:
// - Homebrew: a formula name (lower-case letters, digits, "-", "_", ".", "@", "+", starting with
//   a letter or a digit, not ending in ".rb"), plain or from a tap this Mac has ("user/repo/
//   name"): a move file cannot add a tap;
// - npm and pnpm: a package name, "@scope/name" or plain, by npm's rules (at most 214
//   characters of letters, digits, "-", "_" and ".", no part starting with "." or "_", not
//   "node_modules" or "favicon.ico", upper case allowed as old packages have it), never a
//   tarball's name;
// - uv: a Python package's name (letters and digits, with ".", "_" and "-" between them),
//   never the name of a wheel or a source archive.
namespace quillmoss::MoveToolNames {

enum class Refusal {
    // Not a name the manager's registry could hold.
    notAPackageName,
    // A Homebrew name from a tap this Mac has not added.
    tapNotAdded,
};

// One name a move file's tools list that its manager is never handed.
struct Refused {
    ToolManagerID manager = ToolManagerID::homebrew;
    QString name;
    Refusal reason = Refusal::notAPackageName;

    friend bool operator==(const Refused &, const Refused &) = default;
};

// A move file's tools sorted into those that may be installed and those refused, each in the
// file's order.
struct Judged {
    MoveFile::Tools accepted;
    QList<Refused> refused;
};

// Whether `name` is a name `manager`'s registry could hold; a Homebrew name may carry any tap.
bool isPackageName(ToolManagerID manager, const QString &name);
// Why `name` may not be handed to `manager`'s install command on a Mac with `taps` ("user/repo"
// as `brew tap` prints them; the official core and cask taps count whatever it lists); nothing
// when it may.
std::optional<Refusal> refusal(ToolManagerID manager, const QString &name, const QStringList &taps);
bool isInstallable(ToolManagerID manager, const QString &name, const QStringList &taps);
Judged judge(const MoveFile::Tools &tools, const QStringList &taps);
// Whether judging `formulae` needs this Mac's taps: one of them names a tap.
bool namesATap(const QStringList &formulae);

} // namespace quillmoss::MoveToolNames

namespace quillmoss {

template <>
struct EnumCases<MoveToolNames::Refusal> {
    using Refusal = MoveToolNames::Refusal;
    static constexpr std::array<std::pair<Refusal, const char16_t *>, 2> table{{
        {Refusal::notAPackageName, u"notAPackageName"},
        {Refusal::tapNotAdded, u"tapNotAdded"},
    }};
};

} // namespace quillmoss
