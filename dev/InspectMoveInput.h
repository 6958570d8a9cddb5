#pragma once

#include "move/MoveFile.h"

#include <QString>

#include <optional>

// The move file at `path` as the import reads it. Nothing after saying why: a file that cannot
// be read on stderr, one the import refuses as {"error": ...} on stdout.
std::optional<quillmoss::MoveFile> readMoveFileInput(const QString &path);
