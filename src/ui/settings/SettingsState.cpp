/*
 * Mirrors a group of user-defaults keys into properties with change signals, next to view state
 * that lives only in memory. A stored setting travels in a circle: its setter writes the defaults,
 * their changed signal calls read() with the key, and update() assigns the field and signals. The
 * in-memory setters call update() directly. Once the defaults object is gone, m_defaults is null,
 * and the stored settings keep their last values while writes do nothing.
 */
#include "ui/settings/SettingsState.h"

#include "platform/UserDefaults.h"
#include "ui/settings/CollapsedSettingsSections.h"

#include <QList>

#include <algorithm>

namespace quillmoss {

namespace {

// These names are what is saved on disk: under a changed name, an existing user's value is no
// longer found and the setting falls back to its default.
const QString acknowledgedKey = QStringLiteral("appManagementAcknowledged");
const QString settingsOpenedKey = QStringLiteral("appManagementSettingsOpened");
const QString focusSectionKey = QStringLiteral("settings.focusSection");
const QString behindKey = QStringLiteral("showInventoryBehind");
const QString manualKey = QStringLiteral("showInventoryManual");
const QString upToDateKey = QStringLiteral("showInventoryUpToDate");
const QString selfUpdatingKey = QStringLiteral("showInventorySelfUpdating");

QString tabKey()
{
    return QString::fromUtf16(SettingsTabs::storageKey);
}

QString themeKey()
{
    return QString::fromUtf16(AppThemes::storageKey);
}

QString concurrentUpdatesKey()
{
    return QString::fromUtf16(ConcurrentUpdatesSetting::key);
}

// Assigns and signals only when the value differs.
template <typename T, typename Signal>
void update(SettingsState *state, T &field, T value, Signal signal)
{
    // Stops a write of the same value from signalling again when the defaults report it back.
    if (field == value)
        return;
    // The field is assigned before the signal goes out, so a slot or binding that reads the
    // property in response gets the new value.
    field = std::move(value);
    Q_EMIT(state->*signal)();
}

} // namespace

SettingsState::SettingsState(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(&defaults)
    , m_collapsedSections(collapsedSettingsSections(defaults))
{
    // Fields start as Type(), so an inventory flag goes from false to its default of true here.
    // The signals this emits reach nobody, as nothing can be connected to the object yet.
    readAll();
    connect(&defaults, &UserDefaults::changed, this, &SettingsState::read);
}

void SettingsState::readAll()
{
    // A stored setting needs its key both here and in read(). Left out here, it would keep its
    // Type() value until the key first changes.
    for (const QString &key : {acknowledgedKey, settingsOpenedKey, tabKey(), themeKey(), concurrentUpdatesKey(),
                               focusSectionKey, behindKey, manualKey, upToDateKey, selfUpdatingKey})
        read(key);
}

void SettingsState::read(const QString &key)
{
    if (!m_defaults)
        return;
    const UserDefaults &defaults = *m_defaults;
    // The fallback applies only when no value is stored: a saved false for showInventoryBehind
    // stays false, and a missing one reads as true.
    const auto flag = [&](bool fallback) { return defaults.boolValue(key).value_or(fallback); };
    // Tab, theme and concurrent updates pass through their enums, so the fields hold a valid raw
    // value even when the stored text is unknown; the defaults themselves are not corrected. A key
    // that matches no branch is ignored, as the changed signal may name settings kept elsewhere.
    if (key == acknowledgedKey)
        update(this, m_appManagementAcknowledged, flag(false), &SettingsState::appManagementAcknowledgedChanged);
    else if (key == settingsOpenedKey)
        update(this, m_appManagementSettingsOpened, flag(false), &SettingsState::appManagementSettingsOpenedChanged);
    else if (key == tabKey())
        update(this, m_tab, rawValue(SettingsTabs::fromStored(defaults.stringValue(key))), &SettingsState::tabChanged);
    else if (key == themeKey())
        update(this, m_theme, rawValue(AppThemes::fromStored(defaults.stringValue(key)).value_or(AppTheme::grey)),
               &SettingsState::themeChanged);
    else if (key == concurrentUpdatesKey())
        update(this, m_concurrentUpdates, rawValue(ConcurrentUpdatesSetting::current(defaults)),
               &SettingsState::concurrentUpdatesChanged);
    else if (key == focusSectionKey)
        update(this, m_focusSection, defaults.stringValue(key).value_or(QString()),
               &SettingsState::focusSectionChanged);
    else if (key == behindKey)
        update(this, m_showInventoryBehind, flag(true), &SettingsState::showInventoryBehindChanged);
    else if (key == manualKey)
        update(this, m_showInventoryManual, flag(true), &SettingsState::showInventoryManualChanged);
    else if (key == upToDateKey)
        update(this, m_showInventoryUpToDate, flag(true), &SettingsState::showInventoryUpToDateChanged);
    else if (key == selfUpdatingKey)
        update(this, m_showInventorySelfUpdating, flag(true), &SettingsState::showInventorySelfUpdatingChanged);
}

void SettingsState::setAppManagementAcknowledged(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(acknowledgedKey, value);
}

void SettingsState::setAppManagementSettingsOpened(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(settingsOpenedKey, value);
}

// Stores the text unchecked. An unknown one stays in the defaults while m_tab reads back as
// "general"; selectTab() filters such texts beforehand.
void SettingsState::setTab(const QString &value)
{
    if (m_defaults)
        m_defaults->setString(tabKey(), value);
}

void SettingsState::setTheme(const QString &value)
{
    if (m_defaults)
        m_defaults->setString(themeKey(), value);
}

void SettingsState::setConcurrentUpdates(const QString &value)
{
    if (m_defaults)
        m_defaults->setString(concurrentUpdatesKey(), value);
}

// Setting the section it already holds causes no focusSectionChanged, so asking for the same
// section twice needs another value, such as an empty text, in between.
void SettingsState::setFocusSection(const QString &value)
{
    if (m_defaults)
        m_defaults->setString(focusSectionKey, value);
}

void SettingsState::setShowInventoryBehind(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(behindKey, value);
}

void SettingsState::setShowInventoryManual(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(manualKey, value);
}

void SettingsState::setShowInventoryUpToDate(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(upToDateKey, value);
}

void SettingsState::setShowInventorySelfUpdating(const bool &value)
{
    if (m_defaults)
        m_defaults->setBool(selfUpdatingKey, value);
}

void SettingsState::selectTab(const QString &tab)
{
    // Only a tab's own raw value is stored; a text that names none selects nothing.
    if (fromRawValue<SettingsTab>(tab))
        setTab(tab);
}

// read() has already replaced unknown texts, so the fallback matters only for the empty text
// m_theme holds before the first read. It must name the same theme as the fallback in read().
AppTheme SettingsState::selectedTheme() const
{
    return fromRawValue<AppTheme>(m_theme).value_or(AppTheme::grey);
}

ConcurrentUpdates SettingsState::selectedConcurrentUpdates() const
{
    return fromRawValue<ConcurrentUpdates>(m_concurrentUpdates).value_or(ConcurrentUpdates::automatic);
}

void SettingsState::setNotificationState(NotificationPermissionState state)
{
    update(this, m_notificationState, state, &SettingsState::notificationStateChanged);
}

// An empty optional clears the tool. Two empty optionals compare equal, so clearing twice signals
// once.
void SettingsState::setConfirmingTool(OptionalToolManagerID tool)
{
    update(this, m_confirmingTool, tool, &SettingsState::confirmingToolChanged);
}

void SettingsState::setMacUpdaterPlan(OptionalMacUpdaterPlan plan)
{
    update(this, m_macUpdaterPlan, std::move(plan), &SettingsState::macUpdaterPlanChanged);
}

// Changes this object only; unlike the stored settings, nothing is written to the defaults here.
void SettingsState::setCollapsedSections(QSet<QString> sections)
{
    update(this, m_collapsedSections, std::move(sections), &SettingsState::collapsedSectionsChanged);
}

QStringList SettingsState::collapsedSectionList() const
{
    QStringList list(m_collapsedSections.cbegin(), m_collapsedSections.cend());
    // QSet has no defined order, so sorting gives equal sets the same list.
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace quillmoss
