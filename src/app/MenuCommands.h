#pragma once

#include "app/CommandMenuEntry.h"
#include "app/CommandMenuItem.h"
#include "app/CommandShortcut.h"
#include "ui/foundation/RowListModel.h"
#include "ui/window/ShortcutAction.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class AppUpdater;
class ShortcutCenter;
class UrlOpener;

// The menus of the main window's menu bar, rebuilt whenever a key binding or the program's
// updater's readiness changes, and what their items do. The keyboard actions' items only ask
// the main window for the action, as its keys do, so choosing one twice performs it twice.
// Main thread.
class MenuCommands final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    // One CommandMenuEntry row per menu, its items' list kept as long as the menu is.
    Q_PROPERTY(QAbstractItemModel *menus READ menuModel CONSTANT)
    // The items' keys, each once, as CommandShortcut rows.
    Q_PROPERTY(QAbstractItemModel *shortcuts READ shortcutModel CONSTANT)
public:
    enum class Command { checkForUpdates, closeWindow, quit, exportApps, importApps, performAction, help, separator };

    struct Item {
        Command command;
        QString title = {};
        QKeySequence sequence = {};
        bool enabled = true;
        std::optional<ShortcutAction> action = std::nullopt;
    };
    struct Menu {
        QString title;
        QList<Item> items;
    };

    // Everything referred to must outlive it.
    struct Services {
        ShortcutCenter &shortcuts;
        UrlOpener &urls;
        // Where the help pages are published; empty: nowhere.
        QString websiteRoot;
        std::function<void()> exportApps;
        std::function<void()> importApps;
    };

    explicit MenuCommands(Services services, QObject *parent = nullptr);

    // The program's own updater, once it exists; its item shows only when it has a feed.
    void setUpdater(AppUpdater *updater);

    const QList<Menu> &menus() const { return m_menus; }
    // The menus' keys as their list model holds them.
    QList<CommandShortcut> shortcutsValue() const;
    QAbstractItemModel *menuModel() { return &m_menuModel; }
    QAbstractItemModel *shortcutModel() { return &m_shortcutModel; }
    void choose(const Item &item);
    // Nothing for an index out of range.
    Q_INVOKABLE void choose(int menu, int item);

    // The help page under `root`; none unless that is an https address.
    static std::optional<QUrl> helpUrl(const QString &root);

Q_SIGNALS:
    void changed();

private:
    void rebuild();
    Menu applicationMenu() const;
    Item actionItem(ShortcutAction action) const;
    void openHelp();
    static QList<CommandMenuItem> itemsValue(const Menu &menu);
    void updateModels();

    Services m_services;
    QPointer<AppUpdater> m_updater;
    QList<Menu> m_menus;
    // By position: titles repeat (separators) and a menu's place is what `choose` is told.
    RowListModel<CommandMenuEntry> m_menuModel;
    RowListModel<CommandShortcut> m_shortcutModel;
    // One per menu, owned here.
    QList<RowListModel<CommandMenuItem> *> m_itemModels;
};

} // namespace quillmoss
