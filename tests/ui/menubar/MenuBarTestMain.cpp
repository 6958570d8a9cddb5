#include "support/ChildMode.h"
#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)

int main(int argc, char **argv)
{
    // The askpass client and the prompt on an X server run as children of this program.
    quillmoss::test::enterChildModes(argc, argv);
    return quillmoss::test::runViewTests(argc, argv);
}
