/*
 * Holds one constant table of the window's pages and answers lookups from it by tab or by keyboard
 * action. The table keeps plain literals; pageOf turns a row into a WindowPage at each call, which
 * is when its title is translated.
 */
#include "ui/window/WindowPages.h"

#include <QCoreApplication>

#include <array>

namespace quillmoss {

namespace {

struct Fact {
    SheetTab tab;
    const char *title;
    const char *symbol;
    const char *view;
    ShortcutAction shortcut;
};

// The row order is the order all returns. QT_TRANSLATE_NOOP only marks a title for the
// translators; the text stays English here.
constexpr std::array<Fact, 6> facts{{
    {SheetTab::Apps, QT_TRANSLATE_NOOP("Quillmoss", "Apps"), "square.grid.2x2.fill", "InventoryPage",
     ShortcutAction::showApps},
    {SheetTab::Updates, QT_TRANSLATE_NOOP("Quillmoss", "Updates"), "square.and.arrow.down", "UpdatesPage",
     ShortcutAction::showUpdates},
    {SheetTab::Ignored, QT_TRANSLATE_NOOP("Quillmoss", "Ignored"), "circle.slash", "IgnoredPage",
     ShortcutAction::showIgnored},
    {SheetTab::Tools, QT_TRANSLATE_NOOP("Quillmoss", "Tools"), "terminal", "ToolsPage", ShortcutAction::showTools},
    {SheetTab::History, QT_TRANSLATE_NOOP("Quillmoss", "History"), "clock.arrow.circlepath", "HistoryPage",
     ShortcutAction::showHistory},
    {SheetTab::Backups, QT_TRANSLATE_NOOP("Quillmoss", "Backups"), "externaldrive", "BackupsPage",
     ShortcutAction::showBackups},
}};

WindowPage pageOf(const Fact &fact)
{
    return {.tab = fact.tab,
            .title = QCoreApplication::translate("Quillmoss", fact.title),
            .symbol = QString::fromLatin1(fact.symbol),
            .view = QString::fromLatin1(fact.view),
            .shortcut = fact.shortcut};
}

} // namespace

QList<WindowPage> WindowPages::all()
{
    QList<WindowPage> pages;
    for (const Fact &fact : facts)
        pages.append(pageOf(fact));
    return pages;
}

WindowPage WindowPages::of(SheetTab tab)
{
    for (const Fact &fact : facts)
        if (fact.tab == tab)
            return pageOf(fact);
    // A tab without a row gives a default page: its tab is Updates, but its title, symbol and view
    // are empty.
    return {};
}

// The first match wins, so each action should stand in one row only.
std::optional<SheetTab> WindowPages::shownBy(ShortcutAction action)
{
    for (const Fact &fact : facts)
        if (fact.shortcut == action)
            return fact.tab;
    return std::nullopt;
}

} // namespace quillmoss
