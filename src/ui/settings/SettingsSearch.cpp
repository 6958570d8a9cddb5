/*
 * Builds one string of search words per Settings block and tests a typed query against it. index()
 * joins fixed keywords, option titles and the live app and language names, and withSettingTitles()
 * then adds the translated titles of the controls. matches() folds a block's text and the query
 * the same way and looks up each typed word in it. Block identifiers are plain strings that tie
 * both tables to the id given to matches(), so they must agree to the letter. An index is a
 * snapshot: a new app language or a change in the live names shows only after index() runs again.
 */
#include "ui/settings/SettingsSearch.h"

#include "platform/CertificateSummary.h"
#include "records/SettingsEnums.h"
#include "ui/settings/OptionTitles.h"
#include "ui/settings/Titled.h"
#include "ui/window/ShortcutAction.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// Split at every white-space character, line breaks included.
QStringList words(const QString &text)
{
    // simplified() trims the ends and turns each run of white space into one space, so a single
    // separator is enough: "  quiet \n hours " gives "quiet" and "hours". Skipping empty parts
    // makes blank text give an empty list instead of one empty word.
    return text.simplified().split(u' ', Qt::SkipEmptyParts);
}

QString shortcutTitles()
{
    return searchWords(allCases<ShortcutAction>(), [](ShortcutAction action) { return shortcutTitle(action); });
}

// The titles of the switches, pickers and rows each block shows, as the views write them: a
// user looks a setting up by the words they read on it, whichever block holds it.
const QHash<QString, QStringList> &settingTitles()
{
    // Built once and kept in English; translation waits until an index is made, so a language
    // change needs no rebuild here. Each title must equal the source text of its translation, down
    // to the curly apostrophe and the ⌘ sign, or the lookup falls back to the English text. A
    // title may stand under several blocks: "Keep for" leads to both Backups and History.
    static const QHash<QString, QStringList> titles = {
        {QStringLiteral("When to install"),
         {QStringLiteral("Install when I quit the app"), QStringLiteral("Wait for Wi-Fi and power"),
          QStringLiteral("Only during quiet hours"), QStringLiteral("Quiet hours start"),
          QStringLiteral("Quiet hours end"), QStringLiteral("Pause automatic updates")}},
        {QStringLiteral("When an update is found"),
         {QStringLiteral("Notify me when updates are available"), QStringLiteral("Notify me about critical updates"),
          QStringLiteral("Send one summary a week"), QStringLiteral("Summary day")}},
        {QStringLiteral("Where Quillmoss looks"),
         {QStringLiteral("Update feeds"), QStringLiteral("Include beta versions"),
          QStringLiteral("Follow each app’s own beta setting"), QStringLiteral("Homebrew Cask"),
          QStringLiteral("Show Mac App Store apps")}},
        {QStringLiteral("Apps view"),
         {QStringLiteral("Updates available"), QStringLiteral("Can’t update yet"), QStringLiteral("Up to date"),
          QStringLiteral("Updates itself")}},
        {QStringLiteral("Backups"),
         {QStringLiteral("App versions"), QStringLiteral("Keep the previous version"),
          QStringLiteral("Versions per app"), QStringLiteral("Keep for"), QStringLiteral("App data"),
          QStringLiteral("Also back up data"), QStringLiteral("Back up data for"),
          QStringLiteral("Keep data backups for")}},
        {QStringLiteral("History"), {QStringLiteral("Keep for")}},
        {QStringLiteral("Open apps"), {QStringLiteral("Ask before closing apps you have open")}},
        {QStringLiteral("Startup"), {QStringLiteral("Open Quillmoss at login")}},
        {QStringLiteral("Help improve Quillmoss"), {QStringLiteral("Share anonymous update results")}},
        {QStringLiteral("Permissions"), {QStringLiteral("App Management"), QStringLiteral("Notifications")}},
        {QStringLiteral("Quit behavior"),
         {QStringLiteral("Quit completely on ⌘Q"), QStringLiteral("Quit completely when the window closes (⌘W)"),
          QStringLiteral("Show in Dock")}},
        {QStringLiteral("Appearance"), {QStringLiteral("Color")}},
        {QStringLiteral("Language"), {QStringLiteral("Language")}},
        {QStringLiteral("Quillmoss itself"), {QStringLiteral("Check for Quillmoss updates automatically")}},
    };
    return titles;
}

// Each title in the app language, as the block shows it.
QString translatedTitles(const QStringList &titles)
{
    QStringList translated;
    // translate() takes the source text as UTF-8, which matters for titles such as "Can’t update
    // yet". A title without a translation comes back as it is, so the block can still be found by
    // its English words.
    for (const QString &title : titles)
        translated.append(QCoreApplication::translate("Quillmoss", title.toUtf8().constData()));
    return translated.join(u' ');
}

SettingsSearch::Index withSettingTitles(SettingsSearch::Index index)
{
    for (auto it = settingTitles().cbegin(); it != settingTitles().cend(); ++it) {
        // operator[] adds an empty entry when index() gave the block no words, so titles alone are
        // enough to make it searchable. The insertion goes into `index`, not into the hash being
        // iterated, and leaves `it` valid.
        QString &words = index[it.key()];
        // Matching is by substring, so text joined without a space would match across the seam:
        // "power" followed by "Install" would answer to "erin". Some entries already end in a
        // space, such as Language when there are no live language names.
        if (!words.isEmpty() && !words.endsWith(u' '))
            words.append(u' ');
        words.append(translatedTitles(it.value()));
    }
    return index;
}

} // namespace

// The keywords are literals outside translation, so they find a block whatever the app language
// is; translated words come from the option titles, withSettingTitles() and the title matches()
// adds.
SettingsSearch::Index SettingsSearch::index(const LiveWords &live)
{
    const QString space(u' ');
    // A literal that has something appended must end in a space, or its last keyword runs into the
    // next word. Each identifier may appear once, since a later duplicate would replace the
    // earlier words. Spelling variants are listed side by side because fold() keeps punctuation:
    // "wi-fi" does not contain "wifi", and "can't" with a straight apostrophe differs from the
    // curly one in the control's title.
    return withSettingTitles({
        {QStringLiteral("How much to do on its own"),
         QStringLiteral("autonomy automatic install ask notify only security critical ")
             + searchWords<AutonomyLevel>()},
        {QStringLiteral("When to install"),
         QStringLiteral("quiet hours night schedule quit close open app later wait time wi-fi wifi hotspot cellular "
                        "low data battery power")},
        {QStringLiteral("Keep these manual"),
         QStringLiteral("exceptions exception except exclude excluded manual manually automatic auto update ask never "
                        "on its own ")
             + live.manualApps.join(space)},
        {QStringLiteral("Check for updates"),
         QStringLiteral("scan interval schedule frequency how often last checked ") + searchWords<ScanInterval>()},
        {QStringLiteral("When an update is found"),
         QStringLiteral("notify notification alert security critical updates available ready update all weekly "
                        "summary digest once a week day")},
        {QStringLiteral("Where Quillmoss looks"),
         QStringLiteral("sources update feeds sparkle follow in-app beta channels include beta versions test "
                        "prerelease homebrew cask install homebrew mac app store")},
        {QStringLiteral("Command-line tools"),
         QStringLiteral("tools cli terminal npm homebrew formulae packages Homebrew npm pnpm uv")},
        {QStringLiteral("Apps view"),
         QStringLiteral("inventory categories filters visible updates available manual updates up to date managed "
                        "outside quillmoss updates itself not supported unsupported can't update yet not tracked")},
        {QStringLiteral("Backups"),
         QStringLiteral("external drive ssd location folder move stored where after updating rollback roll back "
                        "backup backups keep the previous version versions per app days undo data app data all apps "
                        "chosen show sizes space disk schedule scheduled daily weekly never back up now restore "
                        "snapshot retention keep data backups until delete manage storage usage trash ")
             + searchWords<DataBackupScheduleOption>() + space + searchWords<DataRetentionOption>()},
        {QStringLiteral("Language"),
         QStringLiteral("language translation locale english deutsch français español 日本語 한국어 中文 português ")
             + live.languageNames.join(space)},
        {QStringLiteral("Startup"), QStringLiteral("open quillmoss at login launch login item start")},
        {QStringLiteral("Updates at once"),
         QStringLiteral("concurrent parallel simultaneous at once memory ram slow one at a time ")
             + searchWords<ConcurrentUpdates>()},
        {QStringLiteral("Open apps"),
         QStringLiteral("open running quit close ask before closing window terminal session don't ask again forget "
                        "answers")},
        {QStringLiteral("History"),
         QStringLiteral("history clear delete erase remove keep retain retention how long past updates log")},
        {QStringLiteral("Help improve Quillmoss"),
         QStringLiteral("share anonymous update results privacy improve coverage data")},
        {QStringLiteral("Permissions"), QStringLiteral("app management notifications privacy security access allow")},
        {QStringLiteral("Quit behavior"), QStringLiteral("quit completely close window menu bar ⌘w ⌘q command hide")},
        {QStringLiteral("Appearance"),
         QStringLiteral("theme dark light mode system colour color ") + searchWords<Appearance>()},
        {QStringLiteral("Keyboard shortcuts"),
         QStringLiteral("keys hotkeys keybindings restore defaults ") + shortcutTitles()},
        {QStringLiteral("Ignored apps"),
         QStringLiteral("ignore ignored stop ignoring hidden skip skipped version import macupdater ")
             + live.ignoredApps.join(space)},
        {QStringLiteral("Quillmoss itself"), QStringLiteral("quillmoss update version check now automatically self")},
        {QStringLiteral("About"), QStringLiteral("about privacy licenses website credits")},
        {QStringLiteral("Send feedback"), QStringLiteral("feedback support help bug report contact email message")},
    });
}

QString SettingsSearch::trimmed(const QString &query)
{
    return trimmedSpacesAndTabs(query);
}

bool SettingsSearch::isSearchMode(const QString &query)
{
    // The length is taken after trimming and counts UTF-16 units: " a " comes to 1 and filters
    // nothing, while "ap" comes to 2 and starts the search.
    return trimmed(query).size() >= minimumQueryLength;
}

QString SettingsSearch::fold(const QString &text)
{
    // Canonical decomposition splits "ç" into "c" and a combining cedilla, which the loop drops,
    // so "Français" and "francais" both end as "francais". The result is not composed again:
    // Korean syllables stay split into their letters, so a folded text can be compared only with
    // another folded text.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    // Walks UTF-16 units, not whole code points. The halves of a surrogate pair are not in a mark
    // category, so both are kept and the character survives intact.
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining
            && category != QChar::Mark_Enclosing)
            bare.append(c);
    }
    return bare.toCaseFolded();
}

bool SettingsSearch::matches(const QString &id, const QString &query, const Index &index)
{
    // A query too short to search hides nothing, so clearing the field brings every block back.
    if (!isSearchMode(query))
        return true;
    // The identifier is the English title, so a block answers to it as well as to its translation.
    // value() returns an empty string for an id the index lacks, which leaves such a block
    // findable by its title alone.
    const QString haystack =
        fold(id + u' ' + QCoreApplication::translate("Quillmoss", id.toUtf8().constData()) + u' ' + index.value(id));
    // Each word must occur, in any order and also inside a longer word: "wifi quiet" finds "When
    // to install", and "upd" is enough for "update". A query of two line breaks is long enough to
    // search but yields no words, so the loop is skipped and the block passes.
    for (const QString &word : words(fold(query))) {
        if (!haystack.contains(word))
            return false;
    }
    return true;
}

} // namespace quillmoss
