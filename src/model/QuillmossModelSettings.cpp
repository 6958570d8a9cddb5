/*
 * Loads the model's settings from the user defaults at start and writes them back on assignment.
 * Reading goes through a table whose rows set the members directly, so it emits no change signals
 * and triggers no rescans. Writing goes through setters, many generated by macros, that share one
 * order: store() updates the member and signals a difference, the key is written even if nothing
 * changed, settingWritten() reports a failed write and emits settingAssigned, and a side effect
 * may follow. Table and setters are tied together only by the key text, so a key or stored form
 * has to be changed in both.
 */
#include "model/QuillmossModel.h"

#include "platform/UserDefaults.h"
#include "scan/SystemSettingsLinks.h"

#include "core/Clock.h"

namespace quillmoss {

namespace {

using Model = QuillmossModel;
using Defaults = UserDefaults;
namespace Forms = SettingForms;

// Lets the table hold its keys as plain UTF-16 literals, which can be constexpr, and makes the
// QString only when a key is used.
QString key(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Stores `value` and signals when it differs; answers whether it did.
template <typename T>
bool store(Model &model, T &member, const T &value, void (Model::*changed)())
{
    // Compared before the assignment, which would otherwise make both sides equal. The signal goes
    // out after it, so a slot that reads the property gets the new value.
    const bool differs = !(member == value);
    member = value;
    if (differs)
        Q_EMIT(model.*changed)();
    return differs;
}

// Out-of-range values are replaced by the fallback, not moved to the nearest limit. For
// summaryWeekday, with limits 1 and 7 and fallback 2, a stored 9 is reported and read as 2, while
// a stored 7 is kept. The stored value itself is not corrected.
int inRange(const Defaults &defaults, const QString &key, int low, int high, int fallback)
{
    // With nothing to read the fallback is taken silently; only a number outside the limits is
    // reported.
    const std::optional<int> stored = Forms::objectInt(defaults, key);
    if (!stored)
        return fallback;
    if (*stored < low || *stored > high) {
        Forms::reportRefused(key, QStringLiteral("%1 is outside %2 to %3").arg(*stored).arg(low).arg(high));
        return fallback;
    }
    return *stored;
}

} // namespace

// Every key the model reads at start, in reading order, with its property, stored form,
// default and clamp. The setters below write the same keys in the same forms.
struct ModelSettingsTable {
    // Pairs a key with the code that reads it. Adding a setting takes a row here and a setter
    // below that writes the same key.
    struct Row {
        // The name in the saved settings, which may differ from the member's: carefulInstalls
        // fills m_carefulAutoInstalls. Changing it would leave the value already saved under the
        // old name unread.
        const char16_t *key;
        // A plain function pointer, so the lambdas in the rows cannot capture anything and get the
        // model, the defaults and the key as arguments.
        void (*read)(Model &m, const Defaults &d, const QString &k);
    };

    // Read while the properties get their first values, before the memories.
    static constexpr Row early[] = {
        {u"askBeforeQuitting",
         [](Model &m, const Defaults &d, const QString &k) {
             m.m_askBeforeQuitting = Forms::objectBool(d, k).value_or(true);
         }},
        {u"quitChoices", [](Model &m, const Defaults &d, const QString &k) { m.m_quitChoices = Forms::textMap(d, k); }},
    };

    // Rows run from top to bottom. They only read the defaults, except firstUseDate, which writes
    // the current time when the key has no value yet.
    static constexpr Row main[] = {
        {u"autonomy", [](Model &m, const Defaults &d,
                         const QString &k) { m.m_autonomy = Forms::enumValue(d, k, AutonomyLevel::securityOnly); }},
        {u"autoPausedUntil",
         [](Model &m, const Defaults &d, const QString &k) {
             // A pause that has run out by now is no pause.
             const std::optional<QDateTime> until = Forms::objectDate(d, k);
             // An end equal to the current time counts as run out. In that case the member is not
             // assigned and keeps its initial value.
             if (until && *until > m.m_clock.now())
                 m.m_autoPausedUntil = until;
         }},
        {u"scanInterval", [](Model &m, const Defaults &d,
                             const QString &k) { m.m_scanInterval = Forms::enumValue(d, k, ScanInterval::sixHours); }},
        {u"keepPrevious", [](Model &m, const Defaults &d,
                             const QString &k) { m.m_keepPreviousVersion = Forms::objectBool(d, k).value_or(true); }},
        {u"rollbackDays",
         [](Model &m, const Defaults &d, const QString &k) { m.m_rollbackDays = Forms::objectInt(d, k).value_or(7); }},
        {u"rollbackKeep",
         [](Model &m, const Defaults &d, const QString &k) {
             // A missing count becomes 1 before the clamp, so it passes unreported.
             const int stored = Forms::objectInt(d, k).value_or(1);
             // Unlike inRange(), this takes the nearest limit: a stored 5 is read as 3 and a
             // stored 0 as 1, and both are reported because the result differs from what was
             // stored.
             m.m_rollbackKeep = std::clamp(stored, 1, 3);
             if (m.m_rollbackKeep != stored)
                 Forms::reportRefused(
                     k, QStringLiteral("%1 is outside 1 to 3, read as %2").arg(stored).arg(m.m_rollbackKeep));
         }},
        {u"notifySecurity", [](Model &m, const Defaults &d,
                               const QString &k) { m.m_notifySecurity = Forms::objectBool(d, k).value_or(true); }},
        {u"updateOnQuit", [](Model &m, const Defaults &d,
                             const QString &k) { m.m_updateOnQuit = Forms::objectBool(d, k).value_or(true); }},
        {u"notifyUpdates", [](Model &m, const Defaults &d,
                              const QString &k) { m.m_notifyUpdates = Forms::objectBool(d, k).value_or(true); }},
        {u"weeklySummary",
         [](Model &m, const Defaults &d, const QString &k) { m.m_weeklySummary = Forms::lenientBool(d, k); }},
        {u"shareUpdateResults",
         [](Model &m, const Defaults &d, const QString &k) { m.m_shareUpdateResults = Forms::lenientBool(d, k); }},
        {u"resultSharingAsked",
         [](Model &m, const Defaults &d, const QString &k) { m.m_resultSharingAsked = Forms::lenientBool(d, k); }},
        {u"firstUseDate",
         [](Model &m, const Defaults &d, const QString &k) {
             // Only written here, and only once: the question to share results counts from it.
             if (!d.value(k) && !m.m_defaults.setDate(k, m.m_clock.now()))
                 Forms::reportUnsaved(d, k);
         }},
        {u"summaryWeekday",
         [](Model &m, const Defaults &d, const QString &k) { m.m_summaryWeekday = inRange(d, k, 1, 7, 2); }},
        {u"carefulInstalls",
         [](Model &m, const Defaults &d, const QString &k) {
             m.m_carefulAutoInstalls = Forms::objectBool(d, k).value_or(true);
         }},
        {u"quietHours", [](Model &m, const Defaults &d,
                           const QString &k) { m.m_quietHoursEnabled = Forms::objectBool(d, k).value_or(false); }},
        // A stray hour would keep ready notifications silent for good.
        {u"quietStart",
         [](Model &m, const Defaults &d, const QString &k) { m.m_quietStartHour = inRange(d, k, 0, 23, 23); }},
        {u"quietEnd",
         [](Model &m, const Defaults &d, const QString &k) { m.m_quietEndHour = inRange(d, k, 0, 23, 7); }},
        {u"checkHomebrew", [](Model &m, const Defaults &d,
                              const QString &k) { m.m_checkHomebrew = Forms::objectBool(d, k).value_or(true); }},
        {u"showAppStore", [](Model &m, const Defaults &d,
                             const QString &k) { m.m_showAppStore = Forms::objectBool(d, k).value_or(true); }},
        {u"launchAtLogin", [](Model &m, const Defaults &d,
                              const QString &k) { m.m_launchAtLogin = Forms::objectBool(d, k).value_or(false); }},
        {u"quitOnClose", [](Model &m, const Defaults &d,
                            const QString &k) { m.m_quitOnClose = Forms::objectBool(d, k).value_or(false); }},
        {u"quitOnCommandQ", [](Model &m, const Defaults &d,
                               const QString &k) { m.m_quitOnCommandQ = Forms::objectBool(d, k).value_or(false); }},
        {u"showInDock", [](Model &m, const Defaults &d,
                           const QString &k) { m.m_showInDock = d.value(k) ? Forms::lenientBool(d, k) : true; }},
        {u"followBetaChannels",
         [](Model &m, const Defaults &d,
            const QString &k) { m.m_followBetaChannels = Forms::objectBool(d, k).value_or(true); }},
        {u"includeBetas",
         [](Model &m, const Defaults &d, const QString &k) { m.m_includeBetas = Forms::lenientBool(d, k); }},
        {u"appearance", [](Model &m, const Defaults &d,
                           const QString &k) { m.m_appearance = Forms::enumValue(d, k, Appearance::system); }},
        {u"ignored", [](Model &m, const Defaults &d, const QString &k) { m.m_ignoredIDs = Forms::idSet(d, k); }},
        {u"manualOnlyApps",
         [](Model &m, const Defaults &d, const QString &k) { m.m_manualOnlyIDs = Forms::idSet(d, k); }},
        {u"dataBackupApps",
         [](Model &m, const Defaults &d, const QString &k) { m.m_dataBackupIDs = Forms::idSet(d, k); }},
        {u"dataBackupAll",
         [](Model &m, const Defaults &d, const QString &k) { m.m_dataBackupAll = Forms::lenientBool(d, k); }},
        {u"dataBackupExcluded",
         [](Model &m, const Defaults &d, const QString &k) { m.m_dataBackupExcludedIDs = Forms::idSet(d, k); }},
        {u"dataBackupSchedule",
         [](Model &m, const Defaults &d, const QString &) { m.m_dataSnapshotSchedule = loadDataBackupSchedule(d); }},
        {u"dataBackupRetentionDays",
         [](Model &m, const Defaults &d, const QString &) { m.m_dataRetention = loadDataRetention(d); }},
        {u"skippedVersions",
         [](Model &m, const Defaults &d, const QString &k) { m.m_skippedVersions = Forms::textMap(d, k); }},
        {u"rollbackHeld",
         [](Model &m, const Defaults &d, const QString &k) { m.m_rollbackHeldIDs = Forms::idSet(d, k); }},
    };

    // Passes the model's own defaults to each row as const. A row that has to write, as
    // firstUseDate does, goes through the model instead.
    static void readRows(Model &model, std::span<const Row> rows)
    {
        for (const Row &row : rows)
            row.read(model, model.m_defaults, key(row.key));
    }

    // The Apps page filters start all on, once; later the page owns them.
    static void seedInventoryFilters(Defaults &defaults)
    {
        // A missing marker reads as 0 and lets the seeding run; a stored 1 or more ends it here,
        // so filters switched off by the user stay off at the next start.
        const QString versionKey = QStringLiteral("inventoryFilterDefaultsVersion");
        if (Forms::objectInt(defaults, versionKey).value_or(0) >= 1)
            return;
        for (const char *filter :
             {"showInventoryBehind", "showInventoryManual", "showInventoryUpToDate", "showInventorySelfUpdating"}) {
            // A failed write is reported and the loop goes on, so one filter does not keep the
            // others from being seeded.
            if (const QString key = QString::fromLatin1(filter); !defaults.setBool(key, true))
                Forms::reportUnsaved(defaults, key);
        }
        // Written after the filters, so a start that is cut short in the loop seeds them again
        // next time.
        if (!defaults.setInteger(versionKey, 1))
            Forms::reportUnsaved(defaults, versionKey);
    }
};

// The filters are seeded first, but no row reads them: they live only in the defaults. The two
// early rows are not read here; readEarlySettings() handles them.
void QuillmossModel::readSettings()
{
    ModelSettingsTable::seedInventoryFilters(m_defaults);
    ModelSettingsTable::readRows(*this, ModelSettingsTable::main);
}

// Takes the result of a write that has already been tried. By then store() has changed the member,
// so after a failed write the new value still holds in this run but may be missing at the next
// start.
void QuillmossModel::settingWritten(const QString &key, bool stored)
{
    if (!stored)
        Forms::reportUnsaved(m_defaults, key);
    // Emitted for every assignment, even one that changed nothing or could not be saved. Listeners
    // that need real changes have the property's own changed signal.
    Q_EMIT settingAssigned(key);
}

// The setters: store with the compared rule, write the key in its stored form whether or not
// the value changed, then the side effect.

#define QUILLMOSS_BOOL_SETTING(name, setter, keyText)                                                                  \
    void QuillmossModel::setter(const bool &value)                                                                     \
    {                                                                                                                  \
        store(*this, m_##name, value, &QuillmossModel::name##Changed);                                                 \
        settingWritten(key(keyText), m_defaults.setBool(key(keyText), value));                                         \
    }
// The number is stored as given, so the caller has to keep it in range. A summaryWeekday set to 9
// would be used in this run, then refused by inRange() at the next start and read as 2.
#define QUILLMOSS_INT_SETTING(name, setter, keyText)                                                                   \
    void QuillmossModel::setter(const int &value)                                                                      \
    {                                                                                                                  \
        store(*this, m_##name, value, &QuillmossModel::name##Changed);                                                 \
        settingWritten(key(keyText), m_defaults.setInteger(key(keyText), value));                                      \
    }
// Writes the whole set each time, so adding one ID means passing a copy of the current set with
// that ID added, not the ID alone.
#define QUILLMOSS_ID_SET_SETTING(name, setter, keyText)                                                                \
    void QuillmossModel::setter(const IdSet &value)                                                                    \
    {                                                                                                                  \
        store(*this, m_##name, value, &QuillmossModel::name##Changed);                                                 \
        settingWritten(key(keyText), Forms::storeIdSet(m_defaults, key(keyText), value));                              \
    }
// As with the ID sets, the map passed in replaces the stored one completely; entries left out of
// it are gone.
#define QUILLMOSS_TEXT_MAP_SETTING(name, setter, keyText)                                                              \
    void QuillmossModel::setter(const TextMap &value)                                                                  \
    {                                                                                                                  \
        store(*this, m_##name, value, &QuillmossModel::name##Changed);                                                 \
        settingWritten(key(keyText), Forms::storeTextMap(m_defaults, key(keyText), value));                            \
    }
// Saves the text from rawValue(), not the enumerator's number, so reordering the enumerators does
// not disturb saved settings, while changing their text does.
#define QUILLMOSS_ENUM_SETTING(Type, name, setter, keyText)                                                            \
    void QuillmossModel::setter(const Type &value)                                                                     \
    {                                                                                                                  \
        store(*this, m_##name, value, &QuillmossModel::name##Changed);                                                 \
        settingWritten(key(keyText), m_defaults.setString(key(keyText), rawValue(value)));                             \
    }
// Settings whose change asks for a scan with fresh catalogues.
#define QUILLMOSS_RESCAN_SETTING(name, setter, keyText)                                                                \
    void QuillmossModel::setter(const bool &value)                                                                     \
    {                                                                                                                  \
        const bool changed = store(*this, m_##name, value, &QuillmossModel::name##Changed);                            \
        settingWritten(key(keyText), m_defaults.setBool(key(keyText), value));                                         \
        if (changed)                                                                                                   \
            requestFreshScan();                                                                                        \
    }

// The first name in each line builds both the member m_name and the signal nameChanged, so all
// three must agree, and the key must match its table row. The rescan variant asks for a scan only
// on a real change: setting checkHomebrew to true when it is already true writes the key and emits
// settingAssigned, but starts nothing.
QUILLMOSS_BOOL_SETTING(askBeforeQuitting, setAskBeforeQuitting, u"askBeforeQuitting")
QUILLMOSS_TEXT_MAP_SETTING(quitChoices, setQuitChoices, u"quitChoices")
QUILLMOSS_ENUM_SETTING(AutonomyLevel, autonomy, setAutonomy, u"autonomy")
QUILLMOSS_BOOL_SETTING(keepPreviousVersion, setKeepPreviousVersion, u"keepPrevious")
QUILLMOSS_INT_SETTING(rollbackDays, setRollbackDays, u"rollbackDays")
QUILLMOSS_BOOL_SETTING(notifySecurity, setNotifySecurity, u"notifySecurity")
QUILLMOSS_BOOL_SETTING(updateOnQuit, setUpdateOnQuit, u"updateOnQuit")
QUILLMOSS_BOOL_SETTING(notifyUpdates, setNotifyUpdates, u"notifyUpdates")
QUILLMOSS_BOOL_SETTING(weeklySummary, setWeeklySummary, u"weeklySummary")
QUILLMOSS_BOOL_SETTING(shareUpdateResults, setShareUpdateResults, u"shareUpdateResults")
QUILLMOSS_BOOL_SETTING(resultSharingAsked, setResultSharingAsked, u"resultSharingAsked")
QUILLMOSS_INT_SETTING(summaryWeekday, setSummaryWeekday, u"summaryWeekday")
// The automatic pass re-runs on every assignment of these (settingAssigned).
QUILLMOSS_BOOL_SETTING(carefulAutoInstalls, setCarefulAutoInstalls, u"carefulInstalls")
QUILLMOSS_BOOL_SETTING(quietHoursEnabled, setQuietHoursEnabled, u"quietHours")
QUILLMOSS_INT_SETTING(quietStartHour, setQuietStartHour, u"quietStart")
QUILLMOSS_INT_SETTING(quietEndHour, setQuietEndHour, u"quietEnd")
QUILLMOSS_RESCAN_SETTING(checkHomebrew, setCheckHomebrew, u"checkHomebrew")
QUILLMOSS_RESCAN_SETTING(showAppStore, setShowAppStore, u"showAppStore")
QUILLMOSS_BOOL_SETTING(quitOnClose, setQuitOnClose, u"quitOnClose")
QUILLMOSS_BOOL_SETTING(quitOnCommandQ, setQuitOnCommandQ, u"quitOnCommandQ")
// The app shell re-applies the Dock presence on every assignment (settingAssigned).
QUILLMOSS_BOOL_SETTING(showInDock, setShowInDock, u"showInDock")
QUILLMOSS_RESCAN_SETTING(followBetaChannels, setFollowBetaChannels, u"followBetaChannels")
QUILLMOSS_RESCAN_SETTING(includeBetas, setIncludeBetas, u"includeBetas")
QUILLMOSS_ID_SET_SETTING(ignoredIDs, setIgnoredIDs, u"ignored")
QUILLMOSS_ID_SET_SETTING(manualOnlyIDs, setManualOnlyIDs, u"manualOnlyApps")
QUILLMOSS_ID_SET_SETTING(dataBackupIDs, setDataBackupIDs, u"dataBackupApps")
QUILLMOSS_BOOL_SETTING(dataBackupAll, setDataBackupAll, u"dataBackupAll")
QUILLMOSS_ID_SET_SETTING(dataBackupExcludedIDs, setDataBackupExcludedIDs, u"dataBackupExcluded")
QUILLMOSS_ENUM_SETTING(DataBackup::Schedule, dataSnapshotSchedule, setDataSnapshotSchedule, u"dataBackupSchedule")
QUILLMOSS_TEXT_MAP_SETTING(skippedVersions, setSkippedVersions, u"skippedVersions")
QUILLMOSS_ID_SET_SETTING(rollbackHeldIDs, setRollbackHeldIDs, u"rollbackHeld")

void QuillmossModel::setScanInterval(const ScanInterval &value)
{
    store(*this, m_scanInterval, value, &QuillmossModel::scanIntervalChanged);
    settingWritten(key(u"scanInterval"), m_defaults.setString(key(u"scanInterval"), rawValue(value)));
    // Done on every assignment, even with the same interval, so assigning it again also schedules
    // again. The scheduler has to exist before this setter is called.
    m_scheduler->schedule(value);
}

void QuillmossModel::setRollbackKeep(const int &value)
{
    // Kept because store() overwrites the member, and the comparison below needs the old count.
    const int previous = m_rollbackKeep;
    store(*this, m_rollbackKeep, value, &QuillmossModel::rollbackKeepChanged);
    settingWritten(key(u"rollbackKeep"), m_defaults.setInteger(key(u"rollbackKeep"), value));
    // Only a lower count is announced: going from 3 to 1 emits keptVersionsLowered(1), while 1 to
    // 3 or 2 to 2 emits nothing. The count is not clamped here; the limits of 1 to 3 apply when it
    // is read at start.
    if (value < previous)
        Q_EMIT keptVersionsLowered(value);
}

void QuillmossModel::setLaunchAtLogin(const bool &value)
{
    store(*this, m_launchAtLogin, value, &QuillmossModel::launchAtLoginChanged);
    settingWritten(key(u"launchAtLogin"), m_defaults.setBool(key(u"launchAtLogin"), value));
    // The namespace is spelled out to reach the free function; the bare name would find this
    // member function first. It is called on every assignment, so setting the same value again
    // applies it to the login item once more.
    quillmoss::setLaunchAtLogin(m_loginItem, value);
}

void QuillmossModel::setAppearance(const Appearance &value)
{
    store(*this, m_appearance, value, &QuillmossModel::appearanceChanged);
    settingWritten(key(u"appearance"), m_defaults.setString(key(u"appearance"), rawValue(value)));
    // Has to follow store(), because applyAppearance() takes the value from m_appearance and would
    // otherwise apply the old one.
    applyAppearance();
}

void QuillmossModel::setDataRetention(const DataBackup::Retention &value)
{
    store(*this, m_dataRetention, value, &QuillmossModel::dataRetentionChanged);
    // Saved as a number, unlike the enum settings that use text, so the numeric values of
    // Retention are part of the saved form and must stay as they are.
    settingWritten(key(u"dataBackupRetentionDays"),
                   m_defaults.setInteger(key(u"dataBackupRetentionDays"), static_cast<qint64>(value)));
}

// Applies whatever m_appearance holds without writing or signalling, so it can also be used for a
// value that was read and not assigned.
void QuillmossModel::applyAppearance()
{
    m_services.applyAppearance(m_appearance);
}

// Runs apart from readSettings() and touches just askBeforeQuitting and quitChoices. It writes
// nothing, so the seeding of the filters and the first-use date wait for readSettings().
void QuillmossModel::readEarlySettings()
{
    ModelSettingsTable::readRows(*this, ModelSettingsTable::early);
}

} // namespace quillmoss
