/*
 * Loads, changes and saves what the model remembers about releases between runs, such as failed
 * ones or cask mismatches. The setters replace a whole memory and the editors change it in place;
 * both go through a shared template that signals and then calls the matching save method. That
 * method hands the memory to saveMemory, which writes it to the user defaults and reports a
 * failure.
 */
#include "model/QuillmossModel.h"

#include "platform/SettingForms.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"

namespace quillmoss {

namespace {

// Stores the memory, signals when it changed, and saves it whether or not it did.
template <typename Memory>
void assignMemory(QuillmossModel &model, Memory &member, const Memory &value, void (QuillmossModel::*changed)(),
                  void (QuillmossModel::*save)())
{
    // The comparison has to come before the assignment, after which the two would be equal and no
    // change would be signalled.
    const bool differs = !(member == value);
    member = value;
    if (differs)
        Q_EMIT(model.*changed)();
    (model.*save)();
}

// The change works on the member itself, so no old value is left to compare with and the signal
// goes out regardless. The method pointers are formed inside the class's own methods, which lets
// this free function call them even if they are private.
template <typename Memory>
void editMemory(QuillmossModel &model, Memory &member, const std::function<void(Memory &)> &change,
                void (QuillmossModel::*changed)(), void (QuillmossModel::*save)())
{
    change(member);
    Q_EMIT(model.*changed)();
    (model.*save)();
}

// A memory type needs a save method that returns false on failure and a UTF-16 defaultsKey, which
// names the setting in the report.
template <typename Memory>
void saveMemory(const Memory &memory, UserDefaults &defaults)
{
    // A memory that cannot be written keeps what is stored; the next save tries again.
    if (!memory.save(defaults))
        SettingForms::reportUnsaved(defaults, QString::fromUtf16(Memory::defaultsKey));
}

} // namespace

// Members are assigned directly, without signals or saves, so listeners connected earlier are not
// told. This must run before any setter or editor: an edit to a memory not yet loaded would be
// saved over the stored entries.
void QuillmossModel::loadMemories()
{
    m_failed = FailedReleases::load(m_defaults);
    m_separateApps = SeparateAppReleases::load(m_defaults);
    m_sameBuildReleases = SameBuildReleases::load(m_defaults);
    m_caskMismatches = CaskMismatches::load(m_defaults);
    reportedFailures = ReportedFailures::load(m_defaults);
    m_storeFallbacks = StoreFallbacks::load(m_defaults);
}

void QuillmossModel::setFailed(const FailedReleases &value)
{
    assignMemory(*this, m_failed, value, &QuillmossModel::failedChanged, &QuillmossModel::saveFailedReleases);
}

void QuillmossModel::setSeparateApps(const SeparateAppReleases &value)
{
    assignMemory(*this, m_separateApps, value, &QuillmossModel::separateAppsChanged, &QuillmossModel::saveSeparateApps);
}

void QuillmossModel::setSameBuildReleases(const SameBuildReleases &value)
{
    assignMemory(*this, m_sameBuildReleases, value, &QuillmossModel::sameBuildReleasesChanged,
                 &QuillmossModel::saveSameBuildReleases);
}

// The new value reaches checkers made afterwards, since checkerOptions copies this memory into
// them.
void QuillmossModel::setCaskMismatches(const CaskMismatches &value)
{
    assignMemory(*this, m_caskMismatches, value, &QuillmossModel::caskMismatchesChanged,
                 &QuillmossModel::saveCaskMismatches);
}

void QuillmossModel::setStoreFallbacks(const StoreFallbacks &value)
{
    assignMemory(*this, m_storeFallbacks, value, &QuillmossModel::storeFallbacksChanged,
                 &QuillmossModel::saveStoreFallbacks);
}

// Use this for a change that depends on the current entries; setFailed is for a value built
// elsewhere, and stays silent if that value equals the current one.
void QuillmossModel::editFailed(const std::function<void(FailedReleases &)> &change)
{
    editMemory(*this, m_failed, change, &QuillmossModel::failedChanged, &QuillmossModel::saveFailedReleases);
}

void QuillmossModel::editSeparateApps(const std::function<void(SeparateAppReleases &)> &change)
{
    editMemory(*this, m_separateApps, change, &QuillmossModel::separateAppsChanged, &QuillmossModel::saveSeparateApps);
}

void QuillmossModel::editSameBuildReleases(const std::function<void(SameBuildReleases &)> &change)
{
    editMemory(*this, m_sameBuildReleases, change, &QuillmossModel::sameBuildReleasesChanged,
               &QuillmossModel::saveSameBuildReleases);
}

void QuillmossModel::editCaskMismatches(const std::function<void(CaskMismatches &)> &change)
{
    editMemory(*this, m_caskMismatches, change, &QuillmossModel::caskMismatchesChanged,
               &QuillmossModel::saveCaskMismatches);
}

void QuillmossModel::editStoreFallbacks(const std::function<void(StoreFallbacks &)> &change)
{
    editMemory(*this, m_storeFallbacks, change, &QuillmossModel::storeFallbacksChanged,
               &QuillmossModel::saveStoreFallbacks);
}

void QuillmossModel::saveFailedReleases()
{
    saveMemory(m_failed, m_defaults);
}
void QuillmossModel::saveSeparateApps()
{
    saveMemory(m_separateApps, m_defaults);
}
void QuillmossModel::saveSameBuildReleases()
{
    saveMemory(m_sameBuildReleases, m_defaults);
}
void QuillmossModel::saveCaskMismatches()
{
    saveMemory(m_caskMismatches, m_defaults);
}
// No setter or editor is paired with this one, so code that changes reportedFailures has to call
// it itself.
void QuillmossModel::saveReportedFailures()
{
    saveMemory(reportedFailures, m_defaults);
}
void QuillmossModel::saveStoreFallbacks()
{
    saveMemory(m_storeFallbacks, m_defaults);
}

// An id without a failed entry gives no URL. A URL that is returned has not been checked;
// openFailedManualURL does that before opening it.
std::optional<QUrl> QuillmossModel::failedManualURL(const QString &id) const
{
    const auto found = m_failed.entries.constFind(id);
    if (found == m_failed.entries.constEnd())
        return std::nullopt;
    return found->manualURL;
}

QCoro::Task<void> QuillmossModel::openFailedManualURL(QString id)
{
    const std::optional<QUrl> url = failedManualURL(id);
    // The page comes from a feed: only a web page over https is handed to the browser.
    if (!url || url->scheme() != u"https" || url->host().isEmpty())
        co_return;
    // The URL is a local of the coroutine, so it stays valid while the opener is awaited, even if
    // the failed entry is removed meanwhile.
    co_await m_urlOpener.open(*url);
}

} // namespace quillmoss
