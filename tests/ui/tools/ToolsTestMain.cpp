#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)

int main(int argc, char **argv)
{
    // Times and lists are written in the app locale; the tests read English.
    qputenv("LC_ALL", "en_US.UTF-8");
    return quillmoss::test::runViewTests(argc, argv);
}
