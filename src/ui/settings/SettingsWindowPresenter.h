#pragma once

#include "core/Clock.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/AppActivation.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "scan/NotificationPermissionFlow.h"
#include "scan/Notifier.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/AutonomyRow.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/settings/SettingsCatalog.h"
#include "ui/settings/SettingsSearch.h"
#include "ui/settings/SettingsState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace quillmoss {

class PermissionRowsPresenter;

Q_MOC_INCLUDE("ui/settings/PermissionRowsPresenter.h")

// The Settings window around its settings: which blocks show (by tab, or by the search across
// every tab), their collapse states, the debounced query, revealing a block another part of the
// app names, the automatic-update level rows, the return from System Settings and the
// notification permission. Declared with the window's content and dropped with it. Main thread.
class SettingsWindowPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    // As the services below say; where Reduce Motion is read: none, never reduced.
    Q_PROPERTY(quillmoss::Notifier *notifier MEMBER m_notifier)
    Q_PROPERTY(quillmoss::AppActivation *activation MEMBER m_activation)
    Q_PROPERTY(quillmoss::SelfUpdateControls *selfUpdate MEMBER m_selfUpdate)
    Q_PROPERTY(quillmoss::UrlOpener *urls MEMBER m_urls)
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation)
    Q_PROPERTY(quillmoss::SettingsState *state READ stateObject CONSTANT)
    Q_PROPERTY(QStringList sectionIds READ sectionIds CONSTANT)
    Q_PROPERTY(QVariantMap sectionInfo READ sectionInfo NOTIFY sectionsChanged)
    Q_PROPERTY(bool searchMode READ searchMode NOTIFY sectionsChanged)
    Q_PROPERTY(QString scrollIdentity READ scrollIdentity NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY sectionsChanged)
    Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY sectionsChanged)
    Q_PROPERTY(bool showsFooter READ showsFooter NOTIFY sectionsChanged)
    // Whether the shown blocks last changed by a new query within a search, with motion allowed:
    // then the list eases into its new shape. A search that starts or ends brings a new list,
    // from the top, at once. Told before the blocks change, so views know how to show it.
    Q_PROPERTY(bool animatesSections READ animatesSections NOTIFY animatesSectionsChanged)
    Q_PROPERTY(QString autonomy READ autonomy NOTIFY autonomyChanged)
    // The rows of `autonomyRows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *autonomyRows READ autonomyRowModel CONSTANT)
    // The Permissions block's PermissionRowsPresenter, over this window's state.
    Q_PROPERTY(quillmoss::PermissionRowsPresenter *permissions READ permissions CONSTANT)
public:
    static constexpr std::chrono::milliseconds debounce{180};
    static constexpr std::chrono::milliseconds scrollDelay{150};

    // Everything referred to must outlive the presenter.
    struct Services {
        QuillmossModel &model;
        UserDefaults &defaults;
        Clock &clock;
        // Asks for and reads the permission to notify; none keeps the state not determined.
        Notifier *notifier = nullptr;
        // Tells when the program becomes active again; none: never.
        AppActivation *activation = nullptr;
        // The program's own updater when it has a feed to check; none leaves its block out.
        SelfUpdateControls *selfUpdate = nullptr;
        std::function<bool()> reduceMotion = {};
        // Opens System Settings' pages from the Permissions block; none opens nothing.
        UrlOpener *urls = nullptr;
    };

    // For QML, which sets the stores and the rest and then starts it.
    explicit SettingsWindowPresenter(QObject *parent = nullptr);
    // Started at once.
    explicit SettingsWindowPresenter(Services services, QObject *parent = nullptr);
    ~SettingsWindowPresenter() override;

    SettingsState &state() { return *m_state; }
    // The blocks shown now, in order, each with the rule decision of this mode.
    QList<SettingsSection> shownSections() const;
    // Collapsed as drawn now: never during a search.
    bool isCollapsed(const QString &id) const;
    bool searchMode() const;
    bool showsNoMatch() const;
    bool showsFooter() const;
    QString noMatchTitle() const;
    QString autonomy() const;
    // One per level, in order.
    QList<AutonomyRow> autonomyRows() const;
    bool animatesSections() const { return m_animatesSections; }

    // The header's action: flips the stored state, which a search does not show.
    Q_INVOKABLE void toggleSection(const QString &id);
    // The place of block `id` among `sectionIds`; -1 for none.
    Q_INVOKABLE int sectionIndex(const QString &id) const { return sectionIds().indexOf(id); }
    // Shows the block "settings.focusSection" names, expanded, and forgets the name; the block is
    // scrolled to a moment later, when it is shown then.
    Q_INVOKABLE void revealFocusedSection();
    Q_INVOKABLE void chooseAutonomy(const QString &raw);
    // Each time the window comes on screen.
    Q_INVOKABLE void readNotificationPermission();
    // Asks for the permission to notify (the Notifications row's action); `requestingNotifications`
    // holds from the ask until the permission has been read back, whatever the answer.
    Q_INVOKABLE void requestNotifications();
    // The clear button: text and results at once.
    Q_INVOKABLE void clearSearch();
    // Escape in the field: the text now, the results through the debounce, which clears at once.
    Q_INVOKABLE void clearSearchText();
    Q_INVOKABLE void focusSearch();
    Q_INVOKABLE void openWhatsNew();

Q_SIGNALS:
    void sectionsChanged();
    void animatesSectionsChanged();
    void autonomyChanged();
    // Brings the block to the top of the card; with a spring unless Reduce Motion is on.
    void scrollRequested(const QString &id, bool animated);
    // The search field takes the keyboard focus.
    void focusSearchRequested();

protected:
    void start() override;

private:
    SettingsState *stateObject() const;
    QStringList sectionIds() const;
    QVariantMap sectionInfo() const;
    QString scrollIdentity() const;
    QAbstractItemModel *autonomyRowModel() { return &m_autonomyRowModel; }
    PermissionRowsPresenter *permissions() const;
    SettingsConditions conditions() const;
    SettingsSearch::LiveWords liveWords() const;
    void followSearchText();
    void changeSections(bool byQuery);
    void becameActive();
    void storeCollapsed(const QString &id, bool collapsed);
    void scrollLater(const QString &id);

    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    Clock *m_clock = nullptr;
    Notifier *m_notifier = nullptr;
    AppActivation *m_activation = nullptr;
    SelfUpdateControls *m_selfUpdate = nullptr;
    UrlOpener *m_urls = nullptr;
    Foundation *m_foundation = nullptr;
    std::optional<Services> m_services;
    SettingsState *m_state = nullptr;
    TaskHandle m_debounce;
    TaskHandle m_scroll;
    NotificationPermissionFlow *m_permission = nullptr;
    PermissionRowsPresenter *m_permissionRows = nullptr;
    // Search mode as of the last change of the shown blocks.
    bool m_searching = false;
    bool m_animatesSections = false;
    RowListModel<AutonomyRow> m_autonomyRowModel;
};

} // namespace quillmoss
