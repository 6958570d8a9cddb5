// The main window's pages, in the order of the sidebar: the case of SheetTab each stands for,
// its title, the symbol of its sidebar entry and the name its placeholder shows. Functions, so
// that a binding reading them follows a switch of the app language.
function all() {
    return [
        {"tab": SheetTab.Apps, "title": qsTranslate("Quillmoss", "Apps"), "symbol": "square.grid.2x2.fill",
         "name": "InventoryPage"},
        {"tab": SheetTab.Updates, "title": qsTranslate("Quillmoss", "Updates"), "symbol": "square.and.arrow.down",
         "name": "UpdatesPage"},
        {"tab": SheetTab.Ignored, "title": qsTranslate("Quillmoss", "Ignored"), "symbol": "circle.slash",
         "name": "IgnoredPage"},
        {"tab": SheetTab.Tools, "title": qsTranslate("Quillmoss", "Tools"), "symbol": "terminal",
         "name": "ToolsPage"},
        {"tab": SheetTab.History, "title": qsTranslate("Quillmoss", "History"), "symbol": "clock.arrow.circlepath",
         "name": "HistoryPage"},
        {"tab": SheetTab.Backups, "title": qsTranslate("Quillmoss", "Backups"), "symbol": "externaldrive",
         "name": "BackupsPage"}
    ];
}

function find(tab) {
    return all().find(page => page.tab === tab);
}
