#include "support/CaskIndexGenerator.h"

#include <QByteArrayList>

#include <array>
#include <cstdint>

namespace quillmoss::test {

namespace {

// A small generator of our own: the standard distributions differ between libraries, and the
// document must be the same everywhere.
class Dice
{
public:
    explicit Dice(std::uint64_t seed)
        : m_state(seed * 0x9E3779B97F4A7C15ULL + 1)
    {}
    std::uint32_t next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(m_state >> 33);
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
    bool percent(int p) { return below(100) < p; }
    QByteArray hex(int length)
    {
        static const char digits[] = "0123456789abcdef";
        QByteArray out(length, '0');
        for (int i = 0; i < length; ++i)
            out[i] = digits[below(16)];
        return out;
    }

private:
    std::uint64_t m_state;
};

const std::array<const char *, 24> words = {"nimbus", "quartz", "tandem", "orbit",  "lumen",  "pixel",
                                            "harbor", "cinder", "velvet", "atlas",  "ember",  "pilot",
                                            "fjord",  "maple",  "summit", "vector", "cobalt", "prism",
                                            "willow", "zephyr", "ripple", "beacon", "canvas", "delta"};

const std::array<const char *, 6> deprecationReasons = {
    "discontinued", "unmaintained", "unsigned", "fails_gatekeeper_check", "moved_to_mas", "no_longer_available"};

const std::array<const char *, 7> macNames = {"big_sur", "monterey", "ventura",    "sonoma",
                                              "sequoia", "tahoe",    "golden_gate"};

// Share of casks with release notes and with variations, tuned so the default document has the
// size of the real one.
constexpr int CAVEATS = 60;
constexpr int VARIATIONS = 75;

QByteArray quoted(const QByteArray &text)
{
    return '"' + text + '"';
}

QByteArray wordsFor(int index)
{
    const int first = index % int(words.size());
    const int second = (index / int(words.size())) % int(words.size());
    const int third = index / int(words.size() * words.size());
    return QByteArray(words[first]) + '-' + words[second] + (third ? '-' + QByteArray::number(third) : QByteArray());
}

QByteArray displayName(const QByteArray &base)
{
    QByteArray name;
    bool upper = true;
    for (char c : base) {
        if (c == '-') {
            name += ' ';
            upper = true;
        } else {
            name += upper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
            upper = false;
        }
    }
    return name;
}

QByteArray version(Dice &dice)
{
    QByteArray v = QByteArray::number(dice.below(30)) + '.' + QByteArray::number(dice.below(20)) + '.'
                   + QByteArray::number(dice.below(10));
    if (dice.percent(20))
        v += ',' + QByteArray::number(1000 + dice.below(9000));
    return v;
}

QByteArray variations(Dice &dice, const QByteArray &token, const QByteArray &ver)
{
    QByteArrayList entries;
    for (int i = 1; i < int(macNames.size()) - 1; ++i) {
        for (const QByteArray &prefix : {QByteArray("arm64_"), QByteArray()}) {
            if (!dice.percent(60))
                continue;
            QByteArray entry = quoted(prefix + macNames[i]) + ":{\"url\":"
                               + quoted("https://downloads.example.test/" + token + '/' + ver + '/'
                                        + (prefix.isEmpty() ? "intel" : "arm") + '-' + macNames[i] + ".dmg")
                               + ",\"sha256\":" + quoted(dice.hex(64));
            if (dice.percent(15))
                entry += ",\"version\":" + quoted(dice.percent(20) ? QByteArray("latest") : version(dice));
            if (dice.percent(15))
                entry += ",\"depends_on\":{\"macos\":{\">=\":[\"1" + QByteArray::number(1 + i) + "\"]}}";
            entries += entry + '}';
        }
    }
    return '{' + entries.join(',') + '}';
}

QByteArray uninstallStanza(Dice &dice, const QByteArray &bundleID, const QByteArray &name)
{
    switch (dice.below(5)) {
    case 0:
        return "[{\"quit\":" + quoted(bundleID) + "}]";
    case 1:
        return "[{\"quit\":" + quoted(bundleID) + ",\"delete\":[\"/Applications/" + name + ".app\",\"/Library/" + name
               + "/Helper\"],\"signal\":[[\"TERM\"," + quoted(bundleID + ".helper") + "]]}]";
    case 2:
        return "[{\"launchctl\":[" + quoted(bundleID + ".agent") + "," + quoted(bundleID + ".daemon")
               + "],\"pkgutil\":" + quoted(bundleID + ".pkg") + ",\"sudo\":true,\"kext\":[]}]";
    case 3:
        return "[{\"script\":{\"executable\":\"/Library/" + name
               + "/uninstall.sh\",\"args\":[\"--quiet\"],\"sudo\":true}},"
                 "{\"delete\":\"/Applications/"
               + name + " Helper.APP\"}]";
    default:
        return "[{\"login_item\":" + quoted(name) + ",\"quit\":[" + quoted(bundleID) + "," + quoted(bundleID + ".menu")
               + "],\"rmdir\":\"/Library/" + name + "\",\"depth\":3}]";
    }
}

QByteArray zapStanza(Dice &dice, const QByteArray &bundleID, const QByteArray &name)
{
    QByteArray trash = "[\"~/Library/Application Support/" + name + "\",\"~/Library/Caches/" + bundleID
                       + "\",\"~/Library/Preferences/" + bundleID + ".plist\",\"~/Library/Saved Application State/"
                       + bundleID + ".savedState\",\"~/Library/HTTPStorages/" + bundleID + ".binarycookies\"";
    if (dice.percent(30))
        trash +=
            ",\"~/Library/Group Containers/" + QByteArray::number(dice.below(90000) + 10000) + "." + bundleID + "\"";
    if (dice.percent(30))
        trash += ",\"~/Library/Preferences/" + bundleID + ".*\"";
    trash += ']';
    if (dice.percent(50))
        return "[{\"trash\":" + trash + ",\"rmdir\":\"~/Library/" + name + "\"}]";
    return "[{\"trash\":" + trash + "}," + "{\"delete\":[" + quoted("/Users/Shared/" + name) + "]}]";
}

QByteArray artifacts(Dice &dice, const QByteArray &bundleID, const QByteArray &name)
{
    QByteArrayList list;
    list += "{\"uninstall\":" + uninstallStanza(dice, bundleID, name) + '}';
    const int kind = dice.below(100);
    if (kind < 62) {
        list += "{\"app\":[" + quoted(name + ".app") + "]}";
    } else if (kind < 70) {
        list += "{\"app\":[" + quoted(name + " " + QByteArray::number(dice.below(9) + 2) + ".app")
                + ",{\"target\":" + quoted(name + ".app") + "}]}";
    } else if (kind < 75) {
        list += "{\"app\":[" + quoted(name + " Suite/" + name + ".app") + ","
                + quoted(name + " Suite/" + name + " Helper.app") + "]}";
    } else if (kind < 85) {
        list += "{\"pkg\":[" + quoted(name + ".pkg") + "]}";
    } else if (kind < 90) {
        list += "{\"suite\":[" + quoted(name) + "]}";
    } else if (kind < 95) {
        list += "{\"installer\":[{\"script\":{\"executable\":" + quoted(name + " Installer.app/Contents/MacOS/install")
                + ",\"args\":[\"--silent\"]" + (dice.percent(50) ? ",\"sudo\":true" : "") + "}}]}";
    } else {
        list += "{\"installer\":[{\"manual\":" + quoted("Install " + name + ".app") + "}]}";
    }
    if (dice.percent(20))
        list += "{\"binary\":[" + quoted("#{appdir}/" + name + ".app/Contents/MacOS/" + name)
                + ",{\"target\":" + quoted(name.toLower()) + "}]}";
    if (dice.percent(75))
        list += "{\"zap\":" + zapStanza(dice, bundleID, name) + '}';
    return '[' + list.join(',') + ']';
}

QByteArray cask(Dice &dice, int index)
{
    const QByteArray base = wordsFor(index);
    QByteArray token = base;
    // Some casks are a channel of another: same app, token with "@".
    if (index % 37 == 36)
        token = wordsFor(index - 1) + (dice.percent(50) ? "@beta" : "@nightly");
    const QByteArray name = displayName(index % 37 == 36 ? wordsFor(index - 1) : base);
    const QByteArray vendor = QByteArray(words[(index * 7) % int(words.size())]) + "soft";
    const QByteArray bundleID = "com." + vendor + '.' + base;
    const int versionKind = dice.below(100);
    const QByteArray ver = versionKind < 3 ? QByteArray("latest") : version(dice);
    const QByteArray digest = versionKind < 3   ? QByteArray("no_check")
                              : dice.percent(2) ? dice.hex(64).toUpper()
                                                : dice.hex(64);
    const QByteArray url =
        "https://downloads.example.test/" + token + '/' + ver + '/' + QByteArray(name).replace(' ', "%20") + ".dmg";

    QByteArray out =
        "{\"token\":" + quoted(token) + ",\"full_token\":" + quoted(token)
        + ",\"old_tokens\":" + (dice.percent(5) ? "[" + quoted(base + "-legacy") + "]" : QByteArray("[]"))
        + ",\"tap\":\"homebrew/cask\",\"name\":[" + quoted(name)
        + "],\"desc\":" + quoted("Utility that keeps " + name.toLower() + " tidy and in sync across devices")
        + ",\"homepage\":" + quoted("https://" + base + ".example.test/") + ",\"url\":" + quoted(url)
        + ",\"url_specs\":" + (dice.percent(10) ? "{\"verified\":\"downloads.example.test/\"}" : QByteArray("{}"))
        + ",\"version\":" + (versionKind == 99 ? QByteArray("null") : quoted(ver))
        + ",\"installed\":null,\"installed_time\":null,\"bundle_version\":null,\"bundle_short_version\":null"
        + ",\"outdated\":false,\"sha256\":" + quoted(digest) + ",\"artifacts\":" + artifacts(dice, bundleID, name)
        + ",\"caveats\":"
        + (dice.percent(CAVEATS)
               ? quoted(name
                        + " requires a restart after installation.\\n\\nTo finish, open System Settings, allow the "
                          "system extension signed by "
                        + vendor + " and grant " + name
                        + " access to accessibility features. Older releases keep their "
                          "settings in ~/Library/Application Support/"
                        + name + ".\\n")
               : QByteArray("null"))
        + ",\"generated_date\":\"2026-11-" + QByteArray::number(10 + dice.below(19)) + "\"" + ",\"depends_on\":"
        + (dice.percent(50) ? "{\"macos\":{\">=\":[\"1" + QByteArray::number(dice.below(5) + 1) + "\"]}}"
                            : QByteArray("{}"))
        + ",\"conflicts_with\":"
        + (dice.percent(5) ? "{\"cask\":[" + quoted(base + "@beta") + "]}" : QByteArray("null"))
        + ",\"container\":null,\"auto_updates\":" + (dice.percent(30) ? "true" : "null");
    const int retirement = dice.below(100);
    const bool deprecated = retirement < 6;
    const bool disabled = retirement >= 6 && retirement < 8;
    const QByteArray reason = quoted(deprecationReasons[dice.below(int(deprecationReasons.size()))]);
    out += ",\"deprecated\":" + QByteArray(deprecated ? "true" : "false") + ",\"deprecation_date\":"
           + (deprecated ? QByteArray("\"2025-06-01\"") : QByteArray("null")) + ",\"deprecation_reason\":"
           + (deprecated ? reason : QByteArray("null")) + ",\"disabled\":" + (disabled ? "true" : "false")
           + ",\"disable_date\":" + (disabled ? QByteArray("\"2025-09-01\"") : QByteArray("null"))
           + ",\"disable_reason\":" + (disabled ? reason : QByteArray("null"));
    out += ",\"tap_git_head\":" + quoted(dice.hex(40))
           + ",\"languages\":" + (dice.percent(5) ? QByteArray("[\"en\",\"de\",\"fr\",\"ja\"]") : QByteArray("[]"))
           + ",\"ruby_source_path\":" + quoted("Casks/" + token.left(1) + '/' + token + ".rb")
           + ",\"ruby_source_checksum\":{\"sha256\":" + quoted(dice.hex(64)) + '}';
    if (dice.percent(VARIATIONS))
        out += ",\"variations\":" + variations(dice, token, ver);
    else
        out += ",\"variations\":{}";
    return out + '}';
}

} // namespace

CaskIndexGenerator::CaskIndexGenerator(int caskCount, unsigned seed)
    : m_caskCount(caskCount)
    , m_seed(seed)
{}

QString CaskIndexGenerator::token(int index)
{
    const QByteArray base = wordsFor(index);
    return QString::fromLatin1(base);
}

QByteArray CaskIndexGenerator::document() const
{
    Dice dice(m_seed);
    QByteArray out;
    out.reserve(qsizetype(m_caskCount) * 2700);
    out += '[';
    for (int i = 0; i < m_caskCount; ++i) {
        if (i)
            out += ',';
        out += cask(dice, i);
    }
    out += ']';
    return out;
}

} // namespace quillmoss::test
