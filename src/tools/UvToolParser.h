#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The reader of uv's tool listing (`uv tool list`, with or without `--outdated`,
// `--show-version-specifiers` and `--show-paths`).
namespace quillmoss::UvToolParser {

struct Tool {
    QString name = {};
    // Without the "v" uv puts before it.
    QString installed = {};
    std::optional<QString> latest = {};
    std::optional<QString> requirement = {};

    bool operator==(const Tool &) const = default;
};

// The tools of the listing, in the order of its lines; the lines of a tool's executables
// ("- black") give none.
QList<Tool> parse(QStringView text);
// One line: "black v24.2.0 [required: <24.3.0] (latest: v24.3.0)".
std::optional<Tool> parseLine(QStringView line);

} // namespace quillmoss::UvToolParser
