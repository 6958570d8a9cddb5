/*
 * Links in the QML plugins the view tests import and fixes the locale before the tests start.
 */
#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MovePlugin)

int main(int argc, char **argv)
{
    qputenv("LC_ALL", "en_US.UTF-8");
    return quillmoss::test::runViewTests(argc, argv);
}
