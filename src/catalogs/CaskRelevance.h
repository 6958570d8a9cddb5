#pragma once

#include <QSet>
#include <QString>

#include <simdjson.h>

#include <string>
#include <string_view>
#include <unordered_set>

namespace quillmoss::caskjson {

// The lower-cased names (tokens, app file names, bundle identifiers) that make a cask worth
// reading in full. Most texts of the index are plain ASCII: those are looked up without
// building a QString, which is what keeps a pass over the whole index cheap.
class RelevantNames
{
public:
    explicit RelevantNames(const QSet<QString> &names);

    // Whether the text, lower-cased, is one of the names.
    bool containsLowered(std::string_view text) const;
    // Whether the bundle identifier an uninstall or zap text stands for is one of the names.
    bool containsBundleIDOf(std::string_view text) const;

private:
    std::unordered_set<std::string> m_ascii;
    QSet<QString> m_all;
    mutable std::string m_buffer;
};

// Passes over one cask without keeping anything: checks the members that are read strictly
// (the same shape rules as the full reader) and tells whether anything in it names one of the
// relevant names. False only when the cask or the JSON is unreadable.
bool skimCask(simdjson::ondemand::object &cask, const RelevantNames &names, bool &relevant);

} // namespace quillmoss::caskjson
