#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quillmoss {

// Order of a first version against a second: ascending means the first is older.
enum class VersionOrder { ascending, same, descending };
// "ascending", "same" or "descending", for logs, tools and test output.
const char *orderName(VersionOrder order);

// The program's version arithmetic. Every decision whether one version is newer than,
// higher than or the same as another goes through here, so two copies of a bundle, a
// feed item and a cask are ordered alike wherever they are compared. Pure functions.
namespace VersionComparator {

struct Component {
    bool isNumber = false;
    QString text; // digits without leading zeros ("0" for zeros only), or the text as written

    bool operator==(const Component &) const = default;
};

QString normalized(const QString &text);
VersionOrder compareVersions(const QString &a, const QString &b);
VersionOrder compare(const QString &shortA, const std::optional<QString> &buildA, const QString &shortB,
                     const std::optional<QString> &buildB);
bool isNewerVersion(const QString &shortA, const std::optional<QString> &buildA, const QString &shortB,
                    const std::optional<QString> &buildB);
std::optional<QString> commaBuild(const QString &text);
QString numericVersionPrefix(const QString &text);
// The order the linked update framework would give. That framework is not part of this
// system; until it is, it orders like compareVersions on the trimmed texts.
VersionOrder frameworkCompare(const QString &a, const QString &b);

// Decisions about one candidate text against an installed (short, build) pair.
bool isComparable(const QString &candidate, const QString &installedShort,
                  const std::optional<QString> &installedBuild);
std::optional<std::pair<QString, std::optional<QString>>>
comparableInstalledVersion(const QString &candidate, const QString &installedShort,
                           const std::optional<QString> &installedBuild, const QString &alternative);
bool isNewer(const QString &candidate, const QString &installedShort, const std::optional<QString> &installedBuild);

// Building blocks, exposed for the candidate decisions and for tests.
std::vector<Component> components(const QString &text);
std::optional<std::pair<QString, QString>> splitDashBuild(const QString &normalizedText);
bool similarDigitShape(const QString &a, const QString &b);
std::optional<double> leadingNumber(const QString &text);
bool looksLikeHash(const QString &text);
std::optional<QString> dotlessDigits(const QString &text);
std::optional<QString> buildAsVersion(const std::optional<QString> &build, const QString &normalizedCandidate);

} // namespace VersionComparator

// The trimmed text, or nothing when the text is absent or blank.
std::optional<QString> nonEmptyTrimmed(const std::optional<QString> &text);

} // namespace quillmoss
