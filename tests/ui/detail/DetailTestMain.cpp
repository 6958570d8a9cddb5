#include "support/ViewTestMain.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_DetailPlugin)

int main(int argc, char **argv)
{
    // Month names and sizes are read in English unless a test sets the app language.
    qputenv("LC_ALL", "en_US.UTF-8");
    return quillmoss::test::runViewTests(argc, argv);
}
