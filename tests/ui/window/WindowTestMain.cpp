/*
 * Runs the window tests with the app's QML plugins linked in, the runner's result being the exit
 * code.
 */
#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

// Without such a reference the linker may drop a static plugin, and importing its QML module then
// fails at run time.
Q_IMPORT_QML_PLUGIN(Quillmoss_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_BackupsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_DetailPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MovePlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_SettingsPlugin)

int main(int argc, char **argv)
{
    return quillmoss::test::runViewTests(argc, argv);
}
