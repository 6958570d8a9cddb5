/*
 * Builds the main window's menus as plain values, mirrors them into list models for the view, and
 * carries out the item chosen. A changed key binding or updater state leads to rebuild, which
 * replaces the whole menu list, refills the models and then emits changed. A choice comes back
 * either as an item or as a menu and item position; both end in one switch that calls the
 * delegate, the updater, a service callback or the shortcut center. Positions hold only until the
 * next rebuild, so menus and key rows are always refreshed together.
 */
#include "app/MenuCommands.h"

#include "app/AppDelegate.h"
#include "app/AppLog.h"
#include "app/AppUpdater.h"
#include "core/TaskHandle.h"
#include "platform/UrlOpener.h"
#include "ui/window/ShortcutBinding.h"
#include "ui/window/ShortcutCenter.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

using Command = MenuCommands::Command;
using Item = MenuCommands::Item;

constexpr ShortcutAction viewActions[] = {ShortcutAction::refreshInventory, ShortcutAction::checkUpdates,
                                          ShortcutAction::updateSelected};
// The Shortcuts menu in groups, a separator between them.
const QList<QList<ShortcutAction>> shortcutGroups = {
    {ShortcutAction::toggleAppearance},
    {ShortcutAction::showApps, ShortcutAction::showUpdates, ShortcutAction::showIgnored, ShortcutAction::showTools,
     ShortcutAction::showHistory, ShortcutAction::showBackups, ShortcutAction::openSettings},
    {ShortcutAction::focusSearch, ShortcutAction::openSelectedDetails, ShortcutAction::toggleSelectedIgnored,
     ShortcutAction::selectAllUpdates, ShortcutAction::clearSelection},
};

Item separator()
{
    return {Command::separator};
}

} // namespace

MenuCommands::MenuCommands(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.shortcuts, &ShortcutCenter::bindingsChanged, this, &MenuCommands::rebuild);
    // Called directly so that menus exist from the start, before a binding has ever changed.
    rebuild();
}

void MenuCommands::setUpdater(AppUpdater *updater)
{
    // Cuts the link to the previous updater, whose readiness would otherwise go on rebuilding
    // these menus. The pointer is weak, so an updater already destroyed reads as null and is
    // skipped.
    if (m_updater)
        m_updater->disconnect(this);
    m_updater = updater;
    if (updater)
        connect(updater, &AppUpdater::canCheckChanged, this, &MenuCommands::rebuild);
    // Needed even for a null updater: the update item has to appear or vanish with it.
    rebuild();
}

// Everything is made anew rather than patched, so titles, keys and enabled states come from one
// moment. Only the list models survive from one build to the next.
void MenuCommands::rebuild()
{
    Menu file{QCoreApplication::translate("Quillmoss", "File"),
              {{Command::exportApps, QCoreApplication::translate("Quillmoss", "Export Apps…"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
               {Command::importApps, QCoreApplication::translate("Quillmoss", "Import Apps…"),
                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)}}};
    Menu view{QCoreApplication::translate("Quillmoss", "View"), {}};
    for (const ShortcutAction action : viewActions)
        view.items.append(actionItem(action));
    Menu shortcuts{QCoreApplication::translate("Quillmoss", "Shortcuts"), {}};
    for (const QList<ShortcutAction> &group : shortcutGroups) {
        // Tested before each group, so separators fall only between groups. The groups of 1, 7 and
        // 5 actions give 15 items, with separators at positions 1 and 9.
        if (!shortcuts.items.isEmpty())
            shortcuts.items.append(separator());
        for (const ShortcutAction action : group)
            shortcuts.items.append(actionItem(action));
    }
    Menu help{QCoreApplication::translate("Quillmoss", "Help"),
              {{Command::help, QCoreApplication::translate("Quillmoss", "Quillmoss Help")}}};
    m_menus = {applicationMenu(), file, view, shortcuts, help};
    // Before the signal, so that whoever reacts to it finds models that match the menus.
    updateModels();
    Q_EMIT changed();
}

MenuCommands::Menu MenuCommands::applicationMenu() const
{
    Menu menu{QCoreApplication::translate("Quillmoss", "Quillmoss"), {}};
    // This item shifts those after it: Close Window is at position 0 without a feed and at 1 with
    // one. That is why a position from an earlier build must not be kept.
    if (m_updater && m_updater->hasFeed())
        menu.items.append({Command::checkForUpdates,
                           QCoreApplication::translate("Quillmoss", "Check for Quillmoss Updates…"),
                           {},
                           m_updater->canCheck()});
    menu.items.append({Command::closeWindow, QCoreApplication::translate("Quillmoss", "Close Window"),
                       QKeySequence(Qt::CTRL | Qt::Key_Q)});
    menu.items.append(separator());
    menu.items.append({Command::quit, QCoreApplication::translate("Quillmoss", "Quit Quillmoss")});
    return menu;
}

// The item carries its action as data, so one command serves all the keyboard actions. The key is
// read from the current binding, which is why a binding change calls for a rebuild.
Item MenuCommands::actionItem(ShortcutAction action) const
{
    return {Command::performAction, shortcutTitle(action), keySequenceFor(m_services.shortcuts.binding(action)), true,
            action};
}

void MenuCommands::choose(const Item &item)
{
    // Both ways of choosing pass through here, so a disabled item does nothing however it was
    // picked.
    if (!item.enabled)
        return;
    AppDelegate *delegate = AppDelegate::shared();
    switch (item.command) {
    case Command::checkForUpdates:
        // The updater may have been destroyed since the menus were built, so it is tested again
        // here.
        if (m_updater)
            m_updater->controller().checkForUpdates();
        return;
    case Command::closeWindow:
        if (delegate)
            delegate->hideOrQuit(true);
        return;
    case Command::quit:
        // Quitting must work without a delegate too, so the application is then ended directly.
        if (delegate)
            delegate->terminate();
        else
            QCoreApplication::quit();
        return;
    case Command::exportApps:
        // An unset callback is skipped, since calling an empty std::function throws.
        if (m_services.exportApps)
            m_services.exportApps();
        return;
    case Command::importApps:
        if (m_services.importApps)
            m_services.importApps();
        return;
    case Command::performAction:
        // The action is stored before it is announced, so a listener that reacts at once reads the
        // new one.
        m_services.shortcuts.setPendingAction(item.action);
        // Counted up every time, so the same action chosen again is a new request.
        m_services.shortcuts.announceAction();
        return;
    case Command::help:
        openHelp();
        return;
    case Command::separator:
        return;
    }
}

void MenuCommands::choose(int menu, int item)
{
    if (menu < 0 || menu >= m_menus.size() || item < 0 || item >= m_menus[menu].items.size())
        return;
    // A copy: what it does may rebuild the menus.
    const Item chosen = m_menus[menu].items[item];
    choose(chosen);
}

// The root is joined as text, so it should come without a trailing slash. An empty root gives
// "/support.html", which parses as a relative address but has no scheme, and so yields nothing; an
// http root is turned away by the same test.
std::optional<QUrl> MenuCommands::helpUrl(const QString &root)
{
    const QUrl url(root + QLatin1String("/support.html"), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void MenuCommands::openHelp()
{
    const std::optional<QUrl> url = helpUrl(m_services.websiteRoot);
    if (!url) {
        // A build may name no site; the choice still gets an answer, the one Settings gives.
        qCInfo(lcApp) << "No web site address in this build: help not opened";
        m_services.shortcuts.showToast(
            QCoreApplication::translate("Quillmoss", "This copy of Quillmoss has no web site to open."),
            QStringLiteral("info.circle"));
        return;
    }
    // The coroutine gets its own copy of the address and a pointer to the opener, and takes
    // nothing from this object itself; the opener has to last until the opening is done.
    TaskHandle::start(
        [urls = &m_services.urls, url = *url](CancelToken) -> QCoro::Task<void> { co_await urls->open(url); });
}

QList<CommandMenuItem> MenuCommands::itemsValue(const Menu &menu)
{
    QList<CommandMenuItem> items;
    for (const Item &item : menu.items)
        items.append({item.title, item.sequence.toString(QKeySequence::NativeText), item.enabled,
                      item.command == Command::separator});
    return items;
}

// Models are only added, never removed, and the one at a given position always serves the menu at
// that position. Keeping the menus' order fixed therefore keeps each model with its menu.
void MenuCommands::updateModels()
{
    // A menu's items change in place, so an open menu keeps the entries it shows.
    while (m_itemModels.size() < m_menus.size())
        m_itemModels.append(new RowListModel<CommandMenuItem>(this));
    QList<CommandMenuEntry> menus;
    for (qsizetype m = 0; m < m_menus.size(); ++m) {
        m_itemModels.at(m)->setRows(itemsValue(m_menus.at(m)));
        menus.append({m_menus.at(m).title, m_itemModels.at(m)});
    }
    m_menuModel.setRows(menus);
    m_shortcutModel.setRows(shortcutsValue());
}

// Each row pairs a key with the position that choose takes: Export Apps is the first item of the
// second menu, so its row is "Ctrl+Shift+E", 1, 0. The portable form does not vary with platform
// or language, unlike the native text shown in the menu. Items without a key, separators among
// them, give no row.
QList<CommandShortcut> MenuCommands::shortcutsValue() const
{
    QList<CommandShortcut> shortcuts;
    for (int m = 0; m < m_menus.size(); ++m) {
        for (int i = 0; i < m_menus[m].items.size(); ++i) {
            const QKeySequence &sequence = m_menus[m].items[i].sequence;
            if (!sequence.isEmpty())
                shortcuts.append({sequence.toString(QKeySequence::PortableText), m, i});
        }
    }
    return shortcuts;
}

} // namespace quillmoss
