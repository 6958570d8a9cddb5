/*
 * Runs the ui-gallery command through test::runInspector and judges it by its exit code, the JSON
 * it prints and the images and text lists it leaves on disk. The first tests cover the drawn
 * sheets, the options and the refusal of wrong arguments. The German test joins two inputs: the
 * catalogue's translations and the texts extracted from the program's sources, which become
 * patterns that each text drawn is held against. The last test pins the gallery's fixed clock.
 * Tests that read files first assert an exit code of 0, since the files mean nothing after a
 * failed run.
 */
#include "records/RelativeDayTimeText.h"
#include "support/Inspector.h"
#include "support/SourceTexts.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using namespace quillmoss;

// Every sheet scans a sample Mac of its own, so a whole gallery takes half a minute on an idle
// machine and several under a parallel test run; the limit is there to catch a hang.
constexpr int galleryLimitMs = 240'000;

// Writes the gallery next to the tests, in <build>/ui-gallery, for people to look at.
TEST(Gallery, EverySheetInBothAppearances)
{
    const QString folder = QCoreApplication::applicationDirPath() + "/ui-gallery";
    const test::InspectorRun run = test::runInspector({"ui-gallery", folder}, galleryLimitMs);
    // An assertion rather than an expectation: after a failed run the images below could be
    // missing, or left in this folder by an earlier run. The command's error output becomes the
    // failure message.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    // The whole object is compared, so an added, missing or reordered file fails, as does an extra
    // key. Each sheet gives its light image, then its dark one: 43 sheets, 86 paths. A new sheet
    // needs its pair here, in drawing order, and a higher sheet count in the German test. Output
    // that isn't JSON parses to an empty object and fails here too.
    EXPECT_EQ(printed, (QJsonObject{{"files", QJsonArray{folder + "/foundation-light.png",
                                                         folder + "/foundation-dark.png",
                                                         folder + "/controls-light.png",
                                                         folder + "/controls-dark.png",
                                                         folder + "/lists-light.png",
                                                         folder + "/lists-dark.png",
                                                         folder + "/self-update-light.png",
                                                         folder + "/self-update-dark.png",
                                                         folder + "/window-light.png",
                                                         folder + "/window-dark.png",
                                                         folder + "/progress-light.png",
                                                         folder + "/progress-dark.png",
                                                         folder + "/shortcuts-light.png",
                                                         folder + "/shortcuts-dark.png",
                                                         folder + "/chrome-light.png",
                                                         folder + "/chrome-dark.png",
                                                         folder + "/shell-light.png",
                                                         folder + "/shell-dark.png",
                                                         folder + "/whats-new-light.png",
                                                         folder + "/whats-new-dark.png",
                                                         folder + "/updates-table-light.png",
                                                         folder + "/updates-table-dark.png",
                                                         folder + "/heroes-empty-light.png",
                                                         folder + "/heroes-empty-dark.png",
                                                         folder + "/updates-light.png",
                                                         folder + "/updates-dark.png",
                                                         folder + "/apps-light.png",
                                                         folder + "/apps-dark.png",
                                                         folder + "/ignored-light.png",
                                                         folder + "/ignored-dark.png",
                                                         folder + "/tools-light.png",
                                                         folder + "/tools-dark.png",
                                                         folder + "/page-buttons-light.png",
                                                         folder + "/page-buttons-dark.png",
                                                         folder + "/history-light.png",
                                                         folder + "/history-dark.png",
                                                         folder + "/dialogs-light.png",
                                                         folder + "/dialogs-dark.png",
                                                         folder + "/settings-controls-light.png",
                                                         folder + "/settings-controls-dark.png",
                                                         folder + "/backups-light.png",
                                                         folder + "/backups-dark.png",
                                                         folder + "/menubar-light.png",
                                                         folder + "/menubar-dark.png",
                                                         folder + "/settings-light.png",
                                                         folder + "/settings-dark.png",
                                                         folder + "/detail-update-light.png",
                                                         folder + "/detail-update-dark.png",
                                                         folder + "/detail-current-light.png",
                                                         folder + "/detail-current-dark.png",
                                                         folder + "/report-light.png",
                                                         folder + "/report-dark.png",
                                                         folder + "/support-light.png",
                                                         folder + "/support-dark.png",
                                                         folder + "/backups-detail-light.png",
                                                         folder + "/backups-detail-dark.png",
                                                         folder + "/reinstall-light.png",
                                                         folder + "/reinstall-dark.png",
                                                         folder + "/detail-actions-light.png",
                                                         folder + "/detail-actions-dark.png",
                                                         folder + "/rollback-alert-light.png",
                                                         folder + "/rollback-alert-dark.png",
                                                         folder + "/backups-select-light.png",
                                                         folder + "/backups-select-dark.png",
                                                         folder + "/backups-empty-light.png",
                                                         folder + "/backups-empty-dark.png",
                                                         folder + "/data-review-light.png",
                                                         folder + "/data-review-dark.png",
                                                         folder + "/settings-updates-light.png",
                                                         folder + "/settings-updates-dark.png",
                                                         folder + "/settings-general-light.png",
                                                         folder + "/settings-general-dark.png",
                                                         folder + "/move-light.png",
                                                         folder + "/move-dark.png",
                                                         folder + "/numbers-light.png",
                                                         folder + "/numbers-dark.png",
                                                         folder + "/motion-light.png",
                                                         folder + "/motion-dark.png",
                                                         folder + "/tools-motion-light.png",
                                                         folder + "/tools-motion-dark.png",
                                                         folder + "/menubar-motion-light.png",
                                                         folder + "/menubar-motion-dark.png",
                                                         folder + "/settings-motion-light.png",
                                                         folder + "/settings-motion-dark.png",
                                                         folder + "/backups-motion-light.png",
                                                         folder + "/backups-motion-dark.png"}},
                                    {"theme", "grey"},
                                    {"scale", 1}}));

    const QImage light(folder + "/foundation-light.png");
    const QImage dark(folder + "/foundation-dark.png");
    // A missing or unreadable file loads as a null image. Once the light one is known to be real,
    // the size comparison below also rules out a null dark one.
    ASSERT_FALSE(light.isNull());
    ASSERT_EQ(dark.size(), light.size());
    EXPECT_EQ(light.width(), 760);
    // The ground is the canvas.
    EXPECT_EQ(light.pixelColor(2, 2), QColor(0xEF, 0xEE, 0xEC));
    EXPECT_EQ(dark.pixelColor(2, 2), QColor(0x15, 0x15, 0x15));
    // The opposite corner, three pixels in from the right and bottom edges, shows that the ground
    // reaches the far end of the sheet and not just its start.
    EXPECT_EQ(dark.pixelColor(dark.width() - 3, dark.height() - 3), QColor(0x15, 0x15, 0x15));

    // Two more sheets are held to the same width and ground. An image that failed to load has
    // width 0, so a missing file shows up as a wrong width under the sheet's name.
    for (const char *sheet : {"/controls-dark.png", "/lists-dark.png"}) {
        const QImage image(folder + sheet);
        EXPECT_EQ(image.width(), 760) << sheet;
        EXPECT_EQ(image.pixelColor(2, 2), QColor(0x15, 0x15, 0x15)) << sheet;
    }
    // The update window's five states, each on a card of its own.
    const QImage states(folder + "/self-update-dark.png");
    EXPECT_EQ(states.width(), 508);
    // A floor, not an exact height: five cards of at least 100 pixels each come to more than 500,
    // so a sheet that lost some of its states falls short while small changes of layout pass.
    EXPECT_GT(states.height(), 5 * 100);
    // The What's New sheet twice (opening, scrolled to its end) at its height without a screen.
    EXPECT_EQ(QImage(folder + "/whats-new-light.png").size(), QSize(2 * 660 + 20, 720));
    // The table of updates in its card holds the sample's rows.
    const QImage table(folder + "/updates-table-dark.png");
    EXPECT_EQ(table.width(), 1000);
    // Again a floor: four rows of 60 pixels make 240, which a card drawn without its rows would
    // not be expected to reach.
    EXPECT_GT(table.height(), 4 * 60);
}

// Covers the options that change the drawing: the scale multiplies the pixels, the theme is
// reported back by name, and --sheet narrows the run to one sheet.
TEST(Gallery, TwiceThePixelsAtScaleTwoAndAThemeOfChoice)
{
    // A folder under the test root, apart from the build's ui-gallery, so this run's foundation
    // images don't replace the full gallery's at scale 1.
    const QString folder = test::testRoot() + "/gallery";
    const test::InspectorRun run = test::runInspector(
        {"ui-gallery", folder, "--scale", "2", "--theme", "green", "--sheet", "foundation"}, galleryLimitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(printed["theme"], "green");
    EXPECT_EQ(printed["scale"], 2);
    // Only the sheet asked for is drawn.
    EXPECT_EQ(printed["files"].toArray().size(), 2);
    const QImage dark(folder + "/foundation-dark.png");
    // Twice the 760 pixels the same sheet has at scale 1. The ground is sampled at (4, 4), which
    // is the point (2, 2) of the unscaled sheet.
    EXPECT_EQ(dark.width(), 1520);
    EXPECT_EQ(dark.pixelColor(4, 4), QColor(0x15, 0x15, 0x15));
}

// Each case breaks one rule of the command line and expects exit code 2 together with a message
// that names the offending argument or value.
TEST(Gallery, WrongArgumentsAreRefused)
{
    const struct {
        QStringList arguments;
        // Looked for anywhere in the error output, so the command may print more around it, but
        // the wording itself has to match.
        const char *problem;
    } cases[] = {
        {{"ui-gallery"}, "missing argument DIR"},
        {{"ui-gallery", "out", "--scale", "3"}, "--scale is 1 or 2, not 3"},
        {{"ui-gallery", "out", "--theme"}, "--theme needs a value"},
        {{"ui-gallery", "out", "more"}, "unexpected argument more"},
        {{"ui-gallery", "out", "--sheet", "nothing"}, "--sheet nothing names no sheet"},
        {{"ui-gallery", "out", "--language"}, "--language needs a value"},
        {{"ui-gallery", "out", "--catalogues", "/nowhere.rcc"}, "--catalogues /nowhere.rcc: not a resource file"},
    };
    for (const auto &c : cases) {
        // Run with the helper's default time limit instead of the gallery's long one, because a
        // refusal is expected before any sheet is drawn. The checks below are expectations, so one
        // wrong message doesn't hide the cases after it.
        const test::InspectorRun run = test::runInspector(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(c.problem)) << run.err.toStdString();
    }
}

namespace {

// Matches %1 to %9, their localized forms such as %L1, and the count %n. A percent sign followed
// by anything else, as in "50% done", stays part of the fixed text.
const QRegularExpression placeholder(QStringLiteral("%(L?[1-9]|n)"));

// A text the program looks up, as a pattern of the English text it stands for: a placeholder
// stands for any text, and captions drawn in capitals match.
struct ProgramSource {
    // The text as the code looks it up, placeholders included; it is also the key into the German
    // translations.
    QString source;
    // What the German catalogue gives for it; empty where it has nothing.
    QString german;
    // Anchored at both ends and case-sensitive, so "Update %1" matches "Update Notekeeper" but
    // neither "Please update Notekeeper" nor "UPDATE NOTEKEEPER".
    QRegularExpression english;
    // The same, for a caption drawn in capitals.
    QRegularExpression capitals;
    // The characters of the source outside its placeholders: of two sources a text matches, the
    // one with more of them is the one it was made from ("Update to %1" over "Update %1").
    qsizetype fixedLength = 0;
};

// The German catalogue's translations by source, under the program's context.
QHash<QString, QString> germanTranslations(const QString &path)
{
    // Stays empty when the file can't be opened; the caller's minimum size turns that into a
    // failure instead of a comparison against nothing.
    QHash<QString, QString> german;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return german;
    QXmlStreamReader xml(&file);
    // Set by each context's <name> and kept for the messages after it, until the next <name>
    // replaces it. Source and translation, in contrast, belong to one message.
    QString context;
    QString source;
    QString translation;
    // A parse error also ends this loop, with the entries read so far still in the map. The
    // hasError check after it is what tells a broken file from a finished one.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // An entry is stored when its message closes, because only then have both source and
        // translation been read. The end tags of name, source and translation don't turn up here:
        // readElementText has already consumed them.
        if (token == QXmlStreamReader::EndElement && xml.name() == u"message") {
            // Blank translations are left out, so an untranslated message looks the same as one
            // the catalogue doesn't have: its lookup gives an empty string. Messages of other
            // contexts are passed over, and a source met twice keeps its last translation.
            if (context == u"Quillmoss" && !translation.trimmed().isEmpty())
                german.insert(source, translation);
            // Without clearing, a message that has no translation element would be stored with the
            // translation of the message before it.
            source.clear();
            translation.clear();
        } else if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"name")
                context = xml.readElementText();
            else if (xml.name() == u"source")
                source = xml.readElementText();
            else if (xml.name() == u"translation")
                translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // An expectation, since GoogleTest's fatal assertions can't be used in a function that returns
    // a value. The test is marked as failed and goes on with what was read.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return german;
}

// Every text of the program's sources with words in it: one made of placeholders and signs
// alone ("%1 · %2") matches any text and says nothing of its language.
std::vector<ProgramSource> programSources(const QHash<QString, QString> &german)
{
    const test::SourceTexts extracted = test::extractProgramTexts();
    EXPECT_TRUE(extracted.failure.isEmpty()) << extracted.failure.toStdString();
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    std::vector<ProgramSource> sources;
    QSet<QString> seen;
    // The context plays no part: a source that occurs in several contexts is kept once, and its
    // German always comes from the map built for the program's own context.
    for (const auto &[context, source] : extracted.texts) {
        // What is left without the placeholders decides whether the text is kept, and its length
        // becomes fixedLength. "Update to %1" leaves "Update to ", 10 characters; "%1 · %2" leaves
        // " · ", which has no letter and is dropped.
        QString fixed = source;
        fixed.remove(placeholder);
        if (seen.contains(source) || !fixed.contains(letter))
            continue;
        seen.insert(source);
        QString pattern;
        qsizetype from = 0;
        // Copies the stretch before each placeholder in escaped form, so that signs such as "?" or
        // "(" count as themselves, and puts ".+" in the placeholder's place. "Restoring %1 of %2"
        // becomes "Restoring", ".+", "of" and ".+" with escaped spaces between. A placeholder has
        // to stand for at least one character.
        for (auto match = placeholder.globalMatch(source); match.hasNext();) {
            const auto found = match.next();
            pattern +=
                QRegularExpression::escape(source.mid(from, found.capturedStart() - from)) + QStringLiteral(".+");
            from = found.capturedEnd();
        }
        // The rest after the last placeholder, or the whole source when it has none.
        pattern += QRegularExpression::escape(source.mid(from));
        // The pattern must cover the whole text shown; otherwise a short source such as "Update"
        // would claim every longer text that contains it.
        const QString anchored = QRegularExpression::anchoredPattern(pattern);
        // A dot also matches line breaks, so a value of several lines still fits its placeholder.
        // The fields are filled by position: their order here has to follow the struct's.
        sources.push_back({source, german.value(source),
                           QRegularExpression(anchored, QRegularExpression::DotMatchesEverythingOption),
                           QRegularExpression(anchored, QRegularExpression::DotMatchesEverythingOption
                                                            | QRegularExpression::CaseInsensitiveOption),
                           fixed.size()});
    }
    return sources;
}

// Texts the German sheets show as they are in English, each with its reason; a sheet of null
// stands for every sheet.
struct StillEnglish {
    // Compared with the "sheet" value of a texts file, which carries no appearance suffix. Naming
    // a sheet keeps the exception narrow: "installed" passes on "progress" and is still reported
    // elsewhere if it reads as a source.
    const char *sheet;
    // UTF-8, compared whole and with its case, which is why a name that is also drawn in capitals
    // needs a second entry.
    const char *text;
    // For whoever maintains the list; the lookup goes by sheet and text alone.
    const char *reason;
};
const std::vector<StillEnglish> stillEnglish = {
    {"progress", "queued", "the gallery's own caption naming the state drawn below it"},
    {"progress", "installing", "the gallery's own caption naming the state drawn below it"},
    {"progress", "installed", "the gallery's own caption naming the state drawn below it"},
    {"menubar", "checking", "the gallery's own caption naming the state drawn below it"},
    {"menubar", "up to date", "the gallery's own caption naming the state drawn below it"},
    {"progress", "12 of 48, no percentage", "the gallery's own caption"},
    {"progress", "12 of 48, percentage", "the gallery's own caption"},
    {"progress", "48 of 48, height 6", "the gallery's own caption"},
    {"progress", "downloading 50 of 200 bytes", "the gallery's own caption"},
    {"progress", "installed, restoring 1 of 4 bytes", "the gallery's own caption"},
    {"progress", "restoring 3 of 4 MB", "the gallery's own caption"},
    {"progress", "the running backup of a bundle id", "the gallery's own caption"},
    {"chrome", "two apps picked, one of them ignored", "the gallery's own caption"},
    {"updates", "three of four icons, the first on top, with Undo", "the gallery's own caption"},
    {"updates", "NOTHING WAITING", "the gallery's own caption"},
    {"updates", "PENDING UPDATES", "the gallery's own caption"},
    {"shortcuts", "QUIT QUESTION · THREE OPEN APPS", "the gallery's own caption"},
    {"shortcuts", "SHORTCUTS · RECORDING · REFUSED CTRL+U · SET CTRL+ALT+B", "the gallery's own caption"},
    {"updates", "A name long enough to crowd the line and still keep clear of its button", "a sample app's name"},
    {"history", "Homebrew · 3.0 → 3.1 · The download’s signature didn’t match the developer’s key. · Data kept",
     "the sample history's failure, kept in the words it was recorded in"},
    {"history", "Some files were in use and were left out of this backup, which took a long while",
     "the sample history's note, kept in the words it was recorded in"},
    {"detail-update", "What’s new", "the sample app's release notes, which its maker writes"},
    {"detail-actions", "What’s new", "the sample app's release notes, which its maker writes"},
    {"rollback-alert", "What’s new", "the sample app's release notes, which its maker writes"},
    {nullptr, "Quillmoss", "the program's name"},
    {nullptr, "QUILLMOSS", "the program's name, drawn in capitals"},
    {nullptr, "App Store", "a store's name"},
    {nullptr, "APP STORE", "a store's name, drawn in capitals"},
    {nullptr, "Sparkle", "an update framework's name"},
    {nullptr, "Tauri", "an update framework's name"},
    {nullptr, "GitHub Releases", "a service's name"},
    {nullptr, "Homebrew Cask", "a package manager's name"},
    {nullptr, "INTEL", "the processor maker's name, drawn in capitals"},
};

bool isKnownGap(const QString &sheet, const QString &text)
{
    return std::any_of(stillEnglish.begin(), stillEnglish.end(), [&](const StillEnglish &gap) {
        return (gap.sheet == nullptr || sheet == QLatin1String(gap.sheet)) && text == QString::fromUtf8(gap.text);
    });
}

// The source a text shown was made from, if it reads as one of the program's English texts.
const ProgramSource *englishSource(const std::vector<ProgramSource> &sources, const QString &text)
{
    // True for a text without lower-case letters, digits and signs included. Only such a text is
    // matched without regard to case; any other must have the source's own capitals, so
    // "installed" doesn't pass for "Installed".
    const bool inCapitals = text == text.toUpper();
    const ProgramSource *closest = nullptr;
    for (const ProgramSource &source : sources) {
        // For "Update to 3.1" both "Update to %1" and "Update %1" match; their fixed lengths are
        // 10 and 7, so the first wins whatever the order of the list.
        if ((inCapitals ? source.capitals : source.english).match(text).hasMatch()
            && (closest == nullptr || source.fixedLength > closest->fixedLength
                || (source.fixedLength == closest->fixedLength && source.german.isEmpty())))
            // Of two as close ("Update %1", "Update %n"), the one the catalogue lacks is the one to name.
            closest = &source;
    }
    // Null when nothing matches, as for sample data or a properly German text. Otherwise it points
    // into the caller's vector and holds only as long as that vector is neither changed nor
    // destroyed.
    return closest;
}

} // namespace

// Every text a sheet draws that the program looks up shows in German: a text left in English
// has no German entry, was not looked up, looked up under another context, or kept from before
// the switch.
TEST(Gallery, GermanSheetsShowNoTextOfTheProgramInEnglish)
{
    const QHash<QString, QString> german = germanTranslations(QStringLiteral(QUILLMOSS_TEST_CATALOGUE_SOURCE));
    // Stops early when the catalogue could not be read or was read only in small part; otherwise
    // the failures below would blame the sheets for it.
    ASSERT_GE(german.size(), 200);
    const std::vector<ProgramSource> sources = programSources(german);
    // Without sources no text could be recognised as English and the loop below would find nothing
    // to report, so a failed extraction must not get past this point.
    ASSERT_GE(sources.size(), 500u);
    // Translations as the catalogue spells them. One with a placeholder is stored unfilled and so
    // doesn't equal the text drawn from it; such a text is settled by englishSource instead, which
    // finds no English pattern for it.
    QSet<QString> translations;
    for (const QString &translation : german) {
        translations.insert(translation);
        // Captions are drawn in capitals.
        translations.insert(translation.toUpper());
    }
    // Beside the English gallery, for people to look at.
    const QString folder = QCoreApplication::applicationDirPath() + "/ui-gallery-de";
    // --texts adds a JSON file per sheet listing the texts drawn on it, which is what this test
    // reads. The run takes the compiled catalogues, while the expectations above come from the
    // catalogue's source.
    const test::InspectorRun run =
        test::runInspector({"ui-gallery", folder, "--catalogues", QStringLiteral(QUILLMOSS_TEST_CATALOGUES),
                            "--language", "de", "--texts"},
                           galleryLimitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    int sheets = 0;
    int germanTexts = 0;
    // The list also holds the images, which are skipped. If the output could not be parsed the
    // loop doesn't run at all, and the sheet count at the end catches it.
    for (const QJsonValue &file : QJsonDocument::fromJson(run.out).object()["files"].toArray()) {
        if (!file.toString().endsWith("-texts.json"))
            continue;
        QFile texts(file.toString());
        ASSERT_TRUE(texts.open(QIODevice::ReadOnly)) << file.toString().toStdString();
        const QJsonObject shown = QJsonDocument::fromJson(texts.readAll()).object();
        const QString sheet = shown["sheet"].toString();
        ++sheets;
        for (const QJsonValue &value : shown["texts"].toArray()) {
            const QString text = value.toString();
            // Counts appearances, not different texts: a translation shown on three sheets adds
            // three.
            germanTexts += translations.contains(text);
            // A German text spelled as its source ("Status") is the catalogue's word for it.
            if (translations.contains(text) || isKnownGap(sheet, text))
                continue;
            // Reached only by texts that are neither a known translation nor a listed exception.
            // Null means the text doesn't read as one of the program's, so it isn't reported.
            const ProgramSource *source = englishSource(sources, text);
            // German spells some texts as English does ("Quillmoss %1 · %2"): the catalogue says so.
            if (source && source->german != source->source) {
                // Doesn't end the test, so one run lists the English texts of every sheet. The
                // message names the source matched and says whether the catalogue lacks it, which
                // separates a missing translation from a lookup that went wrong.
                ADD_FAILURE() << "sheet " << sheet.toStdString() << " shows \"" << text.toStdString()
                              << "\" in English (source \"" << source->source.toStdString() << "\""
                              << (source->german.isEmpty() ? ", which the catalogue lacks" : "") << ")";
            }
        }
    }
    // Every sheet was read, and the catalogue did reach them.
    EXPECT_EQ(sheets, 43);
    // A run that drew few translated texts could otherwise pass merely because nothing on its
    // sheets matched an English source.
    EXPECT_GT(germanTexts, 200);
}

// The gallery's clock stands at 14:00 on 10 June 2026, local time, whenever it runs: the sample
// backup store's newest Notekeeper copy, kept five hours before, reads as this morning's at any
// hour of the day, never as yesterday's shortly after midnight.
TEST(Gallery, TheBackupsSheetsReadTheSameAtEveryHour)
{
    // No --language is given, and the sheets are expected in English, as the locale used for the
    // expected text below is.
    const QString folder = test::testRoot() + QStringLiteral("/gallery-clock");
    const test::InspectorRun run = test::runInspector(
        {"ui-gallery", folder, "--sheet", "backups", "--sheet", "backups-detail", "--texts"}, galleryLimitMs);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Five hours before 14:00 is 09:00 on the same date, so the expected text never crosses
    // midnight.
    const QDateTime standing(QDate(2026, 6, 10), QTime(14, 0));
    // Built with the program's own formatter, so a change in how it words times doesn't break this
    // test; what is checked is the moment the sheet counts from.
    const QString kept = relativeDayTimeText(standing.addSecs(-5 * 3600), standing, QLocale(QStringLiteral("en")),
                                             QTimeZone::systemTimeZone());
    for (const char *sheet : {"backups", "backups-detail"}) {
        SCOPED_TRACE(sheet);
        QFile texts(folder + u'/' + QLatin1String(sheet) + QStringLiteral("-texts.json"));
        ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
        // An unreadable document or a missing key gives an empty array, which then fails the check
        // below.
        const QJsonArray shown = QJsonDocument::fromJson(texts.readAll()).object()["texts"].toArray();
        // Compares whole entries, so the time must be drawn as a text of its own and not as part
        // of a longer line.
        EXPECT_TRUE(shown.contains(kept))
            << "no \"" << kept.toStdString() << "\" among " << QJsonDocument(shown).toJson().toStdString();
    }
}
