#include "ui/foundation/AppFactTags.h"

#include "records/AppRecord.h"
#include "tools/MajorUpgrade.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

AppFactTag tag(const char *text, const char *help)
{
    return {QCoreApplication::translate("Quillmoss", text), QCoreApplication::translate("Quillmoss", help)};
}

} // namespace

QList<AppFactTag> appFactTags(const AppRecord &record, bool showsMajor, int year)
{
    QList<AppFactTag> tags;
    const std::optional<AvailableUpdate> &update = record.update;
    const bool setapp = record.app.isSetappManaged();
    if (record.unsignedDownload.value_or(false) && update && !setapp)
        tags.append(tag(QT_TRANSLATE_NOOP("Quillmoss", "Not signed"),
                        QT_TRANSLATE_NOOP("Quillmoss", "Its developer doesn’t sign it with Apple. Quillmoss shows the "
                                                       "update; you download it yourself.")));
    if (update && update->prerelease.value_or(false))
        tags.append(tag(QT_TRANSLATE_NOOP("Quillmoss", "Beta"),
                        QT_TRANSLATE_NOOP("Quillmoss", "A test version. It installs only when you choose.")));
    if (update && !setapp && update->manualReason == ManualReason::newMajorApp)
        tags.append(tag(QT_TRANSLATE_NOOP("Quillmoss", "New major version"),
                        QT_TRANSLATE_NOOP("Quillmoss", "This version comes as a separate app, so it installs next to "
                                                       "the one you have. Download it yourself.")));
    else if (showsMajor && update && isMajorUpgrade(record.app.shortVersion, update->shortVersion, year))
        tags.append(
            tag(QT_TRANSLATE_NOOP("Quillmoss", "Major"),
                QT_TRANSLATE_NOOP("Quillmoss", "A new major version. How the app works, or its license, may change.")));
    if (record.needsRosetta.value_or(false))
        tags.append(tag(QT_TRANSLATE_NOOP("Quillmoss", "Intel"),
                        QT_TRANSLATE_NOOP("Quillmoss", "Built for Intel, so it runs through Rosetta. Apple is phasing "
                                                       "Rosetta out, so check whether the developer offers an Apple "
                                                       "silicon version.")));
    if (record.retirement) {
        if (const std::optional<QString> title = record.retirement->title())
            tags.append({*title, record.retirement->explanation().value_or(*title)});
    }
    return tags;
}

} // namespace quillmoss
