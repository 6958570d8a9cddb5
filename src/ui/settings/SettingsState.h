#pragma once

#include "core/ObservedProperty.h"
#include "records/MacUpdaterImportPlan.h"
#include "records/SettingsEnums.h"
#include "scan/Notifier.h"
#include "tools/ToolManagerID.h"
#include "ui/foundation/AppTheme.h"
#include "ui/settings/SettingsTab.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

class UserDefaults;

// A setting of the Settings window kept in the user defaults: read from them, following every
// change of its key whoever writes it; the setter writes the defaults and the notice of that
// write brings the value back.
#define QUILLMOSS_SETTINGS_STORED(Type, name, setter)                                                                  \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    Type name() const                                                                                                  \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(const Type &value);                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = Type();

using OptionalToolManagerID = std::optional<ToolManagerID>;
using OptionalMacUpdaterPlan = std::optional<MacUpdaterImport::Plan>;

// What the Settings window holds while it is open: its settings kept in the user defaults, each
// with its default, and its view state, which starts over with each window. Made with the window
// and dropped with it; the collapsed sections are read once, when it is made.
class SettingsState final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made with its Settings window")

    QUILLMOSS_SETTINGS_STORED(bool, appManagementAcknowledged, setAppManagementAcknowledged)
    QUILLMOSS_SETTINGS_STORED(bool, appManagementSettingsOpened, setAppManagementSettingsOpened)
    QUILLMOSS_COMPARED(bool, appManagementSetupStarted, setAppManagementSetupStarted)
    QUILLMOSS_COMPARED(bool, requestingNotifications, setRequestingNotifications)
    QUILLMOSS_COMPARED(bool, showsWhatsNew, setShowsWhatsNew)
    QUILLMOSS_COMPARED(QString, searchText, setSearchText)
    QUILLMOSS_COMPARED(QString, query, setQuery)
    QUILLMOSS_COMPARED(bool, searchFocused, setSearchFocused)
    QUILLMOSS_COMPARED(bool, pickingManualApp, setPickingManualApp)
    // Raw values, as the defaults keep them: a stored text that names no case reads as the
    // default (general, grey, automatic).
    QUILLMOSS_SETTINGS_STORED(QString, tab, setTab)
    QUILLMOSS_SETTINGS_STORED(QString, theme, setTheme)
    QUILLMOSS_SETTINGS_STORED(QString, concurrentUpdates, setConcurrentUpdates)
    QUILLMOSS_COMPARED(bool, confirmingClearHistory, setConfirmingClearHistory)
    QUILLMOSS_COMPARED(bool, macUpdaterNothingNew, setMacUpdaterNothingNew)
    QUILLMOSS_SETTINGS_STORED(QString, focusSection, setFocusSection)
    QUILLMOSS_SETTINGS_STORED(bool, showInventoryBehind, setShowInventoryBehind)
    QUILLMOSS_SETTINGS_STORED(bool, showInventoryManual, setShowInventoryManual)
    QUILLMOSS_SETTINGS_STORED(bool, showInventoryUpToDate, setShowInventoryUpToDate)
    QUILLMOSS_SETTINGS_STORED(bool, showInventorySelfUpdating, setShowInventorySelfUpdating)
    Q_PROPERTY(QStringList collapsedSections READ collapsedSectionList NOTIFY collapsedSectionsChanged)

public:
    // `defaults` (the app's standard defaults) must outlive it.
    explicit SettingsState(UserDefaults &defaults, QObject *parent = nullptr);

    SettingsTab selectedTab() const { return SettingsTabs::fromStored(m_tab); }
    // What a tab button does: the tab shown is `tab`, and "settings.tab" says so.
    Q_INVOKABLE void selectTab(const QString &tab);
    Q_INVOKABLE bool isSelected(const QString &tab) const { return tab == m_tab; }

    AppTheme selectedTheme() const;
    ConcurrentUpdates selectedConcurrentUpdates() const;

    NotificationPermissionState notificationState() const { return m_notificationState; }
    void setNotificationState(NotificationPermissionState state);
    const OptionalToolManagerID &confirmingTool() const { return m_confirmingTool; }
    void setConfirmingTool(OptionalToolManagerID tool);
    const OptionalMacUpdaterPlan &macUpdaterPlan() const { return m_macUpdaterPlan; }
    void setMacUpdaterPlan(OptionalMacUpdaterPlan plan);

    const QSet<QString> &collapsedSections() const { return m_collapsedSections; }
    void setCollapsedSections(QSet<QString> sections);

Q_SIGNALS:
    void notificationStateChanged();
    void confirmingToolChanged();
    void macUpdaterPlanChanged();
    void collapsedSectionsChanged();

private:
    void readAll();
    void read(const QString &key);
    QStringList collapsedSectionList() const;

    QPointer<UserDefaults> m_defaults;
    NotificationPermissionState m_notificationState = NotificationPermissionState::notDetermined;
    OptionalToolManagerID m_confirmingTool;
    OptionalMacUpdaterPlan m_macUpdaterPlan;
    QSet<QString> m_collapsedSections;
};

} // namespace quillmoss
