#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillmoss {

// Finding the Settings window's blocks by words: each block's identifier, its title in the app
// language and the search words of the index; every word typed must occur somewhere in them,
// case and accents aside.
class SettingsSearch
{
public:
    // What the index gathers from the live state, each item already "name displayName".
    struct LiveWords {
        QStringList manualApps;
        QStringList ignoredApps;
        // Each language the app offers, named in itself.
        QStringList languageNames;
    };
    using Index = QHash<QString, QString>;

    static constexpr int minimumQueryLength = 2;

    // The words of every block that has any, read in the app language now.
    static Index index(const LiveWords &live);
    // Without spaces and tabs at either end; line breaks stay.
    static QString trimmed(const QString &query);
    // Two characters or more once trimmed.
    static bool isSearchMode(const QString &query);
    // Decomposed, marks dropped and case-folded, the same in every locale.
    static QString fold(const QString &text);
    // Whether the block passes `query`; every block does outside search mode.
    static bool matches(const QString &id, const QString &query, const Index &index);
};

} // namespace quillmoss
