#pragma once

#include <QString>

namespace quillmoss::TerminalCommandFile {

// A Homebrew update handed to a terminal for the user to watch and answer.
struct HomebrewRequest {
    QString brewPath;     // the brew executable
    QString token;        // the cask token
    QString appDirectory; // the folder given to Homebrew with --appdir

    friend bool operator==(const HomebrewRequest &, const HomebrewRequest &) = default;
};

} // namespace quillmoss::TerminalCommandFile
