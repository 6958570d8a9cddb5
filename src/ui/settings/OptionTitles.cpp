/*
 * Gives each option its title and converts between DataRetentionOption and DataBackup::Retention.
 * Titles are looked up in the translator at each call, so a caller that keeps them must ask again
 * after a language switch. Both conversions search one shared table, which keeps the two
 * directions in step.
 */
#include "ui/settings/OptionTitles.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {
// Through the installed translator, which answers in the app language.
QString localized(const char *english)
{
    // The context must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds no
    // translation and returns the English text.
    return QCoreApplication::translate("Quillmoss", english);
}
} // namespace

QString title(RollbackWindow value)
{
    switch (value) {
    case RollbackWindow::week:
        // The macro leaves the literal as it is and marks it for Qt's lupdate tool, which could
        // not find the text from the variable inside localized().
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "7 days"));
    case RollbackWindow::fortnight:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "14 days"));
    case RollbackWindow::month:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "30 days"));
    }
    // Reached by a number cast to the enum that matches no case; the title is then empty. With no
    // default label, compilers can warn when a new case lacks a title.
    return {};
}

QString title(KeptVersions value)
{
    // The enumerator's number is the title, in plain digits with no translation or grouping.
    return QString::number(static_cast<int>(value));
}

QString title(DataBackupScope value)
{
    switch (value) {
    case DataBackupScope::chosen:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Apps you choose"));
    case DataBackupScope::all:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "All apps"));
    }
    return {};
}

QString title(DataRetentionOption value)
{
    switch (value) {
    case DataRetentionOption::threeDays:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "3 days"));
    case DataRetentionOption::week:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "1 week"));
    case DataRetentionOption::twoWeeks:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "2 weeks"));
    case DataRetentionOption::month:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "1 month"));
    case DataRetentionOption::untilDeleted:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Until I delete them"));
    }
    return {};
}

// Belongs to DataBackup, unlike the other title() functions here, so its signature must match the
// declaration there.
QString DataBackup::title(Schedule value)
{
    switch (value) {
    case DataBackup::Schedule::never:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Never"));
    case DataBackup::Schedule::daily:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Daily"));
    case DataBackup::Schedule::weekly:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Weekly"));
    }
    return {};
}

QString title(SupportTopic value)
{
    switch (value) {
    case SupportTopic::update:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Update not working"));
    case SupportTopic::missing:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "App missing or misidentified"));
    case SupportTopic::permissions:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Permissions"));
    case SupportTopic::other:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Something else"));
    }
    return {};
}

QString title(HistoryStore::Retention value)
{
    switch (value) {
    case HistoryStore::Retention::month:
        // The same context and English text as DataRetentionOption::month, so the two share one
        // translation.
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "1 month"));
    case HistoryStore::Retention::threeMonths:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "3 months"));
    case HistoryStore::Retention::sixMonths:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "6 months"));
    case HistoryStore::Retention::year:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "1 year"));
    case HistoryStore::Retention::forever_:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Forever"));
    }
    return {};
}

// Compares with the listed cases instead of casting, since a cast would also accept a count that
// no case has. Only an exact match counts: a number between two cases gives nullopt.
std::optional<KeptVersions> keptVersionsFromRawValue(int count)
{
    for (const KeptVersions candidate : keptVersionsCases) {
        if (static_cast<int>(candidate) == count)
            return candidate;
    }
    return std::nullopt;
}

namespace {
// Read from left to right by dataRetention() and from right to left by dataRetentionOption(), so
// each value may stand once on its side; with a duplicate the first row would win. A new pair also
// needs the array's size raised.
constexpr std::array<std::pair<DataRetentionOption, DataBackup::Retention>, 5> retentionByPosition{{
    {DataRetentionOption::threeDays, DataBackup::Retention::threeDays},
    {DataRetentionOption::week, DataBackup::Retention::week},
    {DataRetentionOption::twoWeeks, DataBackup::Retention::twoWeeks},
    {DataRetentionOption::month, DataBackup::Retention::month},
    {DataRetentionOption::untilDeleted, DataBackup::Retention::untilDeleted},
}};
} // namespace

// For twoWeeks the first two rows differ and the third matches, giving
// DataBackup::Retention::twoWeeks.
DataBackup::Retention dataRetention(DataRetentionOption option)
{
    for (const auto &[candidate, retention] : retentionByPosition) {
        if (candidate == option)
            return retention;
    }
    // An option without a row falls back to three days, the table's first entry.
    return DataBackup::Retention::threeDays;
}

DataRetentionOption dataRetentionOption(DataBackup::Retention retention)
{
    for (const auto &[option, candidate] : retentionByPosition) {
        if (candidate == retention)
            return option;
    }
    // The same fallback as in the other direction, so an unmatched value ends at three days either
    // way.
    return DataRetentionOption::threeDays;
}

} // namespace quillmoss
