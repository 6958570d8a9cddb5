// The main window's pages, in the order of the sidebar and of SheetTab: the title each shows,
// the symbol of its sidebar entry and the name its placeholder shows. A function, so that a
// binding reading it follows a switch of the app language.
function all() {
    return [
        {"title": qsTranslate("Quillmoss", "Apps"), "symbol": "square.grid.2x2.fill", "name": "InventoryPage"},
        {"title": qsTranslate("Quillmoss", "Updates"), "symbol": "square.and.arrow.down", "name": "UpdatesPage"},
        {"title": qsTranslate("Quillmoss", "Ignored"), "symbol": "circle.slash", "name": "IgnoredPage"},
        {"title": qsTranslate("Quillmoss", "Tools"), "symbol": "terminal", "name": "ToolsPage"},
        {"title": qsTranslate("Quillmoss", "History"), "symbol": "clock.arrow.circlepath", "name": "HistoryPage"},
        {"title": qsTranslate("Quillmoss", "Backups"), "symbol": "externaldrive", "name": "BackupsPage"}
    ];
}
