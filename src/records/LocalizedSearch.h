#pragma once

#include <QLocale>
#include <QString>

#include <memory>

namespace quillmoss {

// How much of a letter a search tells apart: `primary` only the base letter (no case, no
// accents), `secondary` also the accents.
enum class SearchStrength { primary, secondary };

// One query searched in many texts as the locale's collation matches them, so "cafe" finds
// "Café" at primary strength. Made once per query: opening the collator is the costly part.
// An empty query is found nowhere. Main thread or one thread at a time.
class LocalizedSearch
{
public:
    LocalizedSearch(const QString &query, const QLocale &locale, SearchStrength strength);
    ~LocalizedSearch();
    LocalizedSearch(const LocalizedSearch &) = delete;
    LocalizedSearch &operator=(const LocalizedSearch &) = delete;

    bool isIn(const QString &text) const;

private:
    struct Engine;
    QString m_query;
    std::unique_ptr<Engine> m_engine;
};

// Whether `query` occurs in `text` as the locale's collation matches at `strength`.
bool localizedContains(const QString &text, const QString &query, const QLocale &locale, SearchStrength strength);

} // namespace quillmoss
