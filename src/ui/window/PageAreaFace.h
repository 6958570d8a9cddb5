#pragma once

#include <QString>

#include <tuple>
#include <utility>

namespace quillmoss {

// What the page area shows, by the groups the window's signals tell apart: a change signals
// only the groups whose values it changed.
struct PageAreaFace {
    bool firstScan = false;
    // The permission banner, the sharing card, the import card and its count.
    std::tuple<bool, bool, bool, int> cards;
    // Whether a rollback shows, its app's name and id, and whether it undoes.
    std::tuple<bool, QString, QString, bool> rollback;
    // The move pill, the completion toast, its notice and whether it offers an undo.
    std::tuple<bool, bool, QString, bool> floating;
    // Whether the problem report is open, and the name of the app it reports.
    std::pair<bool, QString> report;

    friend bool operator==(const PageAreaFace &, const PageAreaFace &) = default;
};

} // namespace quillmoss
