/*
 * Checks the texts behind the settings options: the search words built from raw values and titles,
 * the mapping between options and stored values, and the list that offers them to a view. Titles
 * follow the "appLanguage" default, so a test changes the language by writing that default through
 * its harness. Raw values stay the same in either language, which is why they can be compared
 * after a switch. The list is driven by type name and must refresh its titles without being told
 * which type it holds again.
 */
#include "ui/settings/OptionTitles.h"
#include "FoundationHarness.h"
#include "records/SettingsEnums.h"
#include "ui/settings/OptionList.h"
#include "ui/settings/Titled.h"

#include <QSignalSpy>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>

using namespace quillmoss;

namespace {
// Writes the language code to the harness's defaults and leaves it there, so it holds for every
// title read afterwards until the next call.
void useLanguage(test::FoundationHarness &harness, const char *code)
{
    harness.defaults.setString(QStringLiteral("appLanguage"), QString::fromLatin1(code));
}
} // namespace

TEST(SearchWords, EachOptionGivesItsRawValueThenItsTitleInTheAppLanguage)
{
    test::FoundationHarness harness;
    // The words are held as callables rather than strings, because the table is built before a
    // case sets its language. Strings computed here would all be in the language in force at this
    // point, and the German rows would fail.
    const struct {
        const char *language;
        std::function<QString()> words;
        const char *expected;
    } cases[] = {
        {"en", [] { return searchWords<AutonomyLevel>(); },
         "Nothing without me Nothing without me Security fixes only Critical updates only Everything, quietly "
         "Everything, quietly"},
        {"en", [] { return searchWords<ConcurrentUpdates>(); }, "automatic Automatic 1 1 2 2 3 3"},
        {"en", [] { return searchWords<ScanInterval>(); },
         "Hourly Hourly 6 hours 6 hours Daily Daily Manually Manually"},
        {"en", [] { return searchWords<Appearance>(); }, "System System Light Light Dark Dark"},
        {"en", [] { return searchWords<DataRetentionOption>(); },
         "threeDays 3 days week 1 week twoWeeks 2 weeks month 1 month untilDeleted Until I delete them"},
        {"en", [] { return searchWords<DataBackupScheduleOption>(); }, "never Never daily Daily weekly Weekly"},
        {"en", [] { return searchWords<RollbackWindow>(); }, "7 days 7 days 14 days 14 days 30 days 30 days"},
        {"en", [] { return searchWords<SupportTopic>(); },
         "Update not working Update not working App missing or misidentified App missing or misidentified "
         "Permissions Permissions Something else Something else"},
        // Titles follow the app language; the stored texts never do.
        {"de", [] { return searchWords<AutonomyLevel>(); },
         "Nothing without me Nichts ohne mich Security fixes only Nur kritische Updates Everything, quietly "
         "Alles, im Stillen"},
        {"de", [] { return searchWords<ConcurrentUpdates>(); }, "automatic Automatisch 1 1 2 2 3 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        // The harness is shared by the cases, so the language has to be set before each call of
        // words(), not once per test.
        useLanguage(harness, c.language);
        EXPECT_EQ(c.words(), QString::fromUtf8(c.expected));
    }
    // With no options there is neither a word nor a stray separator, only an empty string. This
    // overload takes the options and the function that words them, so a list can be passed that is
    // not a whole type.
    EXPECT_EQ(searchWords(std::array<AutonomyLevel, 0>{}, [](AutonomyLevel value) { return title(value); }), QString());
}

TEST(OptionTitles, TypesWithoutStoredTextsAreTitledInOrder)
{
    test::FoundationHarness harness;
    // Words each option by its title alone, as these types have no raw text to put in front. One
    // month therefore gives "1 month" once, where the options above give a raw value and a title.
    const auto titles = [](const auto &cases) { return searchWords(cases, [](auto value) { return title(value); }); };
    EXPECT_EQ(titles(historyRetentionCases), QStringLiteral("1 month 3 months 6 months 1 year Forever"));
    EXPECT_EQ(titles(keptVersionsCases), QStringLiteral("1 2 3"));
    EXPECT_EQ(titles(dataBackupScopeCases), QStringLiteral("Apps you choose All apps"));
}

TEST(OptionTitles, StoredValuesMapOntoTheirOptions)
{
    // A retention option stands for the stored retention at the same position, both ways.
    const struct {
        DataRetentionOption option;
        DataBackup::Retention retention;
    } retentions[] = {
        {DataRetentionOption::threeDays, DataBackup::Retention::threeDays},
        {DataRetentionOption::week, DataBackup::Retention::week},
        {DataRetentionOption::twoWeeks, DataBackup::Retention::twoWeeks},
        {DataRetentionOption::month, DataBackup::Retention::month},
        {DataRetentionOption::untilDeleted, DataBackup::Retention::untilDeleted},
    };
    for (const auto &c : retentions) {
        // Names the option in a failure, as the two mappings below are checked in both directions
        // for every row.
        SCOPED_TRACE(rawValue(c.option).toStdString());
        EXPECT_EQ(dataRetention(c.option), c.retention);
        EXPECT_EQ(dataRetentionOption(c.retention), c.option);
    }
    // 0 and 4 lie just outside the range of 1 to 3. A count out of range gives no option and is
    // not moved to the nearest one.
    for (const int count : {0, 4, -1})
        EXPECT_EQ(keptVersionsFromRawValue(count), std::nullopt) << count;
    EXPECT_EQ(keptVersionsFromRawValue(2), KeptVersions::two);
    // The stored schedule's raw texts are the option's.
    EXPECT_EQ(fromRawValue<DataBackupScheduleOption>(u"weekly"), DataBackup::Schedule::weekly);
    // The raw text of a week is "week", so a number of days is not accepted in its place.
    EXPECT_EQ(fromRawValue<DataRetentionOption>(u"7"), std::nullopt);
}

TEST(OptionList, ListsValuesAndTitlesAndRetitlesOnALanguageSwitch)
{
    test::FoundationHarness harness;
    OptionList list(harness.foundation.language());
    // The type is set before the spy is attached, so the count below holds only what the language
    // switch causes.
    list.setType(QStringLiteral("AutonomyLevel"));
    QSignalSpy changed(&list, &OptionList::optionsChanged);

    useLanguage(harness, "de");
    // One signal for the whole switch, though several titles change.
    EXPECT_EQ(changed.count(), 1);
    // Row 1 shows the split between the two halves of a row: the value keeps its English raw text
    // while the title turns German.
    const OptionRow second = list.options().at(1);
    EXPECT_EQ(second.value.toString(), QStringLiteral("Security fixes only"));
    EXPECT_EQ(second.title, QStringLiteral("Nur kritische Updates"));
    // The list model a view reads gives the new titles too.
    const QAbstractItemModel &model = *list.optionModel();
    // The model and the list must agree on the number of rows before row 1 is read from the model.
    ASSERT_EQ(model.rowCount(), list.options().size());
    // The role is looked up by its name, "row", so the check does not depend on the role's number.
    // The variant holds a whole OptionRow, from which the title is taken.
    EXPECT_EQ(model.index(1, 0).data(model.roleNames().key("row")).value<OptionRow>().title,
              QStringLiteral("Nur kritische Updates"));

    // The first value keeps the type's own kind: a number for KeptVersions and HistoryRetention, a
    // text for the other two known types. An unknown type name gives an empty list.
    const struct {
        const char *type;
        QVariant firstValue;
        qsizetype count;
    } types[] = {
        {"KeptVersions", 1, 3},
        {"HistoryRetention", 30, 5},
        {"DataBackupScope", QStringLiteral("chosen"), 2},
        {"DataBackupScheduleOption", QStringLiteral("never"), 3},
        {"NoSuchType", {}, 0},
    };
    for (const auto &c : types) {
        SCOPED_TRACE(c.type);
        // The same list goes through all the types, so each call must replace the rows of the one
        // before, down to none for the last.
        list.setType(QString::fromLatin1(c.type));
        const QList<OptionRow> options = list.options();
        ASSERT_EQ(options.size(), c.count);
        // first() needs at least one row, which the unknown type does not have.
        if (c.count > 0) {
            EXPECT_EQ(options.first().value, c.firstValue);
        }
    }
}
