/*
 * Asks before an app's data is replaced with a saved snapshot. Opening stores the app's record and
 * the snapshot to restore; the prompt counts as open while the record is set, and its texts are
 * built from both. Confirming closes the prompt first, then calls the restore callback and reports
 * its refusal through `answered`, while cancelling just closes.
 */
#include "ui/detail/DataRestorePromptPresenter.h"

#include "backups/StorePath.h"
#include "core/Clock.h"
#include "core/VersionComparator.h"
#include "model/QuillmossModel.h"
#include "records/AppLocale.h"
#include "records/RelativeDayTimeText.h"
#include "records/VersionDisplay.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// Looks the text up in the "Quillmoss" context; Qt returns the source text itself when it finds no
// translation.
QString translated(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

DataRestorePromptPresenter::DataRestorePromptPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

void DataRestorePromptPresenter::open(const AppRecord &record)
{
    std::optional<DataBackup::Snapshot> newest;
    const QString root = m_services.backupsRoot ? m_services.backupsRoot() : QString();
    // Without a folder or snapshots the prompt still opens, but with no target. Taking the first
    // entry relies on DataBackup::snapshots() listing the newest first.
    if (const std::optional<QString> folder = StorePath::of(root, {record.id(), StorePath::snapshots})) {
        const QList<DataBackup::Snapshot> snapshots = DataBackup::snapshots(*folder);
        if (!snapshots.isEmpty())
            newest = snapshots.first();
    }
    open(record, std::move(newest));
}

void DataRestorePromptPresenter::open(const AppRecord &record, std::optional<DataBackup::Snapshot> target)
{
    m_record = record;
    m_target = std::move(target);
    emit changed();
}

QString DataRestorePromptPresenter::title() const
{
    // The title needs the snapshot's date, so without a target it is empty, while message() still
    // gives its first two sentences.
    if (!m_record || !m_target)
        return {};
    const QLocale locale = m_services.model.appLocale();
    const QString when =
        relativeDayTimeText(m_target->manifest.date.toDateTime(), m_services.clock.now(), locale, m_services.zone);
    return translated("Restore %1’s data from %2?").arg(m_services.model.displayName(m_record->app), when);
}

QString DataRestorePromptPresenter::message() const
{
    if (!m_record)
        return {};
    const QString installed = installedVersionText(m_record->app);
    QStringList sentences{
        translated("The data it has now goes to the Trash, so you can get it back."),
        translated("%1 stays on %2; only its data changes.")
            .arg(m_services.model.displayName(m_record->app), installed),
    };
    // Compares whole labels, build included: data from "3.2 (40)" brings the warning when "3.2
    // (41)" is installed. The sentence itself shows shortened versions.
    if (m_target && m_target->manifest.version != installedVersionLabel(m_record->app)) {
        sentences.append(translated("This data was saved with %1. Data from another version may not open in %2.")
                             .arg(VersionComparator::numericVersionPrefix(m_target->manifest.version), installed));
    }
    return joinSentences(sentences, m_services.model.appLocale());
}

void DataRestorePromptPresenter::confirm()
{
    if (!m_record)
        return;
    // Copied because close() clears both members, and the restore below still needs them.
    const AppRecord record = *m_record;
    const std::optional<DataBackup::Snapshot> target = m_target;
    close();
    // Without a snapshot the model would find nothing to restore and answer nothing.
    std::optional<QString> refusal;
    if (target && m_services.restoreData)
        refusal = m_services.restoreData(record, target->url);
    // Sent for every confirmed prompt; no refusal becomes an empty string.
    emit answered(refusal.value_or(QString()));
}

void DataRestorePromptPresenter::cancel()
{
    // Cancelling a prompt that is not open emits nothing.
    if (m_record)
        close();
}

void DataRestorePromptPresenter::close()
{
    m_record.reset();
    m_target.reset();
    emit changed();
}

QString DataRestorePromptPresenter::installedVersionText(const InstalledApp &app)
{
    return VersionComparator::numericVersionPrefix(displayVersion(app.shortVersion, app.buildVersion));
}

// Builds the label that message() compares with the manifest's version, so it must keep the form
// stored there, or unchanged versions would bring the warning. Version 2.4 with build 310 gives
// "2.4 (310)", a build equal to the version is left out, and "1/2" becomes "1-2".
QString DataRestorePromptPresenter::installedVersionLabel(const InstalledApp &app)
{
    QString label = app.shortVersion;
    if (app.buildVersion && *app.buildVersion != app.shortVersion)
        label += QStringLiteral(" (") + *app.buildVersion + u')';
    return label.replace(u'/', u'-');
}

} // namespace quillmoss
