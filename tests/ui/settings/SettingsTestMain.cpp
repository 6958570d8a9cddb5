#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)

int main(int argc, char **argv)
{
    // The region's week starts on Sunday and times are read in English unless a test sets the
    // app language.
    qputenv("LC_ALL", "en_US.UTF-8");
    return quillmoss::test::runViewTests(argc, argv);
}
