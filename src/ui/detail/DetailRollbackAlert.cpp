/*
 * Builds the words and choices of the rollback question purely from a Facts value, with nothing
 * kept between calls. What was saved with the earlier version, settings, data, both or neither,
 * picks the button list and the opening sentences by the same two tests, so a change to one of
 * these case splits has to be matched in the other. The archive label feeds the title and the
 * check for a major step back.
 */
#include "ui/detail/DetailRollbackAlert.h"

#include "records/AppLocale.h"
#include "records/ByteCountText.h"
#include "records/KeptVersionLabel.h"
#include "tools/MajorUpgrade.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillmoss::DetailRollbackAlert {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

QString archiveLabel(const QString &archive)
{
    // Cuts only after the last dot, so "4.2.1.zip" gives "4.2.1"; a name passed without its
    // extension would lose the last part of its version.
    return QFileInfo(archive).completeBaseName();
}

QString title(const Facts &facts)
{
    if (!facts.archiveLabel)
        return translated("Roll back %1?").arg(facts.name);
    // Both values go in through one arg call, so a "%2" inside an app's name is not taken for the
    // version's place.
    return translated("Roll back %1 to %2?").arg(facts.name, *facts.archiveLabel);
}

QList<Button> buttons(const Facts &facts)
{
    const bool settings = facts.settingsKept;
    const bool data = facts.data.has_value();
    QList<Button> list{{.title = translated("Cancel"), .cancels = true}};
    // With nothing else to restore there is a single way to go back, so it needs no "app only"
    // wording and is the default.
    if (!settings && !data) {
        list.append({.title = translated("Roll back"), .isDefault = true});
        return list;
    }
    list.append({.title = translated("Roll back app only")});
    // The fullest restore is the default and "app only" never is: with settings but no data the
    // list is Cancel, app only, with settings (default).
    if (settings && !data)
        list.append({.title = translated("Roll back with its settings"), .withSettings = true, .isDefault = true});
    else if (settings)
        list.append({.title = translated("Roll back with its settings and data"),
                     .withSettings = true,
                     .withData = true,
                     .isDefault = true});
    else
        list.append({.title = translated("Roll back with its data"), .withData = true, .isDefault = true});
    return list;
}

QString message(const Facts &facts)
{
    const bool settings = facts.settingsKept;
    const bool data = facts.data.has_value();
    QStringList sentences;
    if (!data && settings) {
        sentences.append(translated("This puts back the previous version of the app. You can also put back its "
                                    "settings from that version; any settings changed since are replaced. Its "
                                    "documents and other data stay as they are."));
    } else if (!data) {
        sentences.append(
            translated("This puts back the previous version of the app. Its data and settings stay as they are now."));
    } else if (settings) {
        sentences.append(translated("This puts back the previous version of the app. You can also put back its "
                                    "settings and its data from that version."));
    } else {
        sentences.append(translated(
            "This puts back the previous version of the app. You can also put back its data from that version."));
    }
    if (data) {
        sentences.append(translated("Its saved data is %1 and uses %2 of disk space.")
                             .arg(fileByteCount(facts.data->logicalBytes, facts.locale),
                                  fileByteCount(facts.data->realBytes, facts.locale)));
    }
    if (facts.archiveLabel) {
        // Only the first part of the split label is compared, since the installed version it is
        // held against is a short version too.
        const QString kept = splitVersionAndBuild(*facts.archiveLabel).first;
        if (isMajorUpgrade(kept, facts.installedVersion, facts.year)) {
            sentences.append(translated("This goes back a major version. Documents saved with the newer version may "
                                        "not open in the older one. The newer version stays in Updates."));
            if (data)
                sentences.append(translated("Its data goes back only if you choose to roll back with its data."));
        }
    }
    sentences.append(translated("You can undo this afterwards: the newer version is kept."));
    return joinSentences(sentences, facts.locale);
}

} // namespace quillmoss::DetailRollbackAlert
