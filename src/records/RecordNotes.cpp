#include "records/RecordNotes.h"

#include <QCoreApplication>

namespace quillmoss {

QString majorVersionNote()
{
    return QCoreApplication::translate("Quillmoss",
                                       "A new major version. How the app works, or its license, may change.");
}

QString appStoreNote()
{
    return QCoreApplication::translate(
        "Quillmoss", "App Store updates in Quillmoss are new. Something off? Report it from the app’s page.");
}

QString rosettaNote()
{
    return QCoreApplication::translate("Quillmoss",
                                       "Built for Intel, so it runs through Rosetta. Apple is phasing Rosetta out, "
                                       "so check whether the developer offers an Apple silicon version.");
}

} // namespace quillmoss
