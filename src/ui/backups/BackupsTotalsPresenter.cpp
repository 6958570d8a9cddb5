/*
 * Works out the header's totals, progress line and button state from the page and the model at
 * each read, and stores no values of its own. One signal, changed, serves every property that can
 * vary: the constructor ties the page's signal and those of the model to it. A property that comes
 * to depend on another input needs that input's signal tied in there too, or the view keeps
 * showing the old value.
 */
#include "ui/backups/BackupsTotalsPresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "records/ByteCountText.h"
#include "ui/backups/BackupsPagePresenter.h"

namespace quillmoss {

BackupsTotalsPresenter::BackupsTotalsPresenter(BackupsPagePresenter &page, QObject *parent)
    : QObject(parent)
    , m_page(page)
{
    connect(&m_page, &BackupsPagePresenter::changed, this, &BackupsTotalsPresenter::changed);
    QuillmossModel &model = m_page.model();
    // What decides the candidates, and the run's progress.
    for (const auto input : {&QuillmossModel::keepPreviousVersionChanged, &QuillmossModel::dataBackupAllChanged,
                             &QuillmossModel::dataBackupIDsChanged, &QuillmossModel::dataBackupExcludedIDsChanged,
                             &QuillmossModel::backUpAllProgressChanged, &QuillmossModel::recordsChanged})
        connect(&model, input, this, &BackupsTotalsPresenter::changed);
}

bool BackupsTotalsPresenter::showsTotals() const
{
    return m_page.hasGroups();
}

QString BackupsTotalsPresenter::totalsText() const
{
    if (!showsTotals())
        return {};
    const QLocale locale = m_page.model().appLocale();
    return localizedInAppLanguage("Versions %1 · data %2")
        .arg(fileByteCount(m_page.versionsTotal(), locale), fileByteCount(m_page.dataTotal(), locale));
}

bool BackupsTotalsPresenter::showsBackUpAll() const
{
    const auto &candidates = m_page.actions().dataBackupCandidates;
    // The order matters: a run in progress settles it without asking for the candidates, and the
    // callback is tested before it is called, since calling an empty one throws.
    return !m_page.model().backUpAllProgress() && candidates && !candidates().isEmpty();
}

QString BackupsTotalsPresenter::progressText() const
{
    const std::optional<ProgressPair> &progress = m_page.model().backUpAllProgress();
    if (!progress)
        return {};
    return localizedInAppLanguage("Backing up data: %1 of %2").arg(progress->done).arg(progress->total);
}

QString BackupsTotalsPresenter::backUpAllTip() const
{
    return localizedInAppLanguage("Copies the data of every app whose data is backed up. Open apps are skipped.");
}

void BackupsTotalsPresenter::backUpAll()
{
    // Without the callback the press does nothing. nullopt means no choice of ids was made, which
    // is different from passing an empty set.
    if (const auto &backUpAll = m_page.actions().backUpAllDataNow)
        backUpAll(std::nullopt);
}

} // namespace quillmoss
