/*
 * Carries out an import. run settles the list of apps and starts importRun, which installs them
 * one by one, then the tools, then takes over the settings, records the history and has the model
 * scan. Progress is kept in m_states by bundle id, and the closing history entry is counted from
 * it, so an app's final state must be set before that entry is built. The file and the app list
 * are copies made at the start, while the choices about tools and settings are read from members
 * when their turn comes.
 */
#include "move/MoveCenter.h"

#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveLog.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"

#include <QCoreApplication>
#include <QUuid>

namespace quillmoss {

namespace {

const QString moveTitle = QStringLiteral("Move to a new Mac");

// Asks the installed bundle itself, since what was installed may be another version than the other
// Mac had. An unreadable plist, one that is no dictionary or one without the key gives nullopt,
// and importRun then falls back on the file's version.
std::optional<QString> shortVersionOf(const QUrl &bundle)
{
    const std::optional<PropertyValue> info =
        PropertyList::readFile(bundle.toLocalFile() + QStringLiteral("/Contents/Info.plist"));
    const std::optional<PropertyValue::Dictionary> dictionary = info ? info->asDictionary() : std::nullopt;
    if (!dictionary)
        return std::nullopt;
    const auto found = dictionary->find(QStringLiteral("CFBundleShortVersionString"));
    return found == dictionary->end() ? std::nullopt : found->asString();
}

} // namespace

// Replaces any parts set earlier. As long as m_install is empty, installs from a feed or from a
// cask's download fail; the way through Homebrew works without it.
void MoveCenter::setInstallParts(MoveInstallParts parts)
{
    m_install.emplace(std::move(parts));
}

// Does nothing without a pending file or while a run is under way. It returns when importRun first
// suspends, and the import goes on by itself.
void MoveCenter::run()
{
    if (!m_pending || m_isRunning)
        return;
    setIsRunning(true);
    // A copy, so a change to m_pending during the run does not alter what is being installed.
    MoveFile file = *m_pending;
    QList<MoveFile::App> apps = runList(file);
    // All chosen apps are reset in one copy and published with a single setStates; what an earlier
    // run left under these ids is overwritten, other ids keep their state.
    ItemStates states = m_states;
    for (const MoveFile::App &app : std::as_const(apps))
        states.insert(app.bundleID, ItemState{});
    setStates(states);
    qCInfo(lcMove).noquote() << "Import started:" << apps.size() << "apps" << (m_includeTools ? "with" : "without")
                             << "tools and" << (m_includeSettings ? "with" : "without") << "settings";
    (void)importRun(std::move(file), std::move(apps));
}

// Keeps the file's order and takes an app when it is selected, its id is not taken yet and its
// route is canInstall. If two such apps share one usable token, only the first is listed when
// Homebrew is here; without Homebrew both are, as each then needs its own download.
QList<MoveFile::App> MoveCenter::runList(const MoveFile &file) const
{
    QList<MoveFile::App> apps;
    // States and progress are kept by bundle id, so a second app under one id would share the
    // first one's row.
    QSet<QString> ids;
    // One cask installs every app it carries.
    QSet<QString> tokens;
    for (const MoveFile::App &app : file.apps) {
        if (!m_selected.contains(app.bundleID) || ids.contains(app.bundleID))
            continue;
        if (MoveFile::App::route(app, m_installedIDs) != MoveFile::App::Route::canInstall)
            continue;
        // A token Homebrew is never handed installs nothing, so it joins no apps.
        if (const std::optional<QString> token = app.usableHomebrewToken(); token && m_hasHomebrew) {
            if (tokens.contains(*token))
                continue;
            tokens.insert(*token);
        }
        // The id is claimed only now, so an entry passed over for its route or its token leaves
        // the id free for a later one.
        ids.insert(app.bundleID);
        apps.append(app);
    }
    return apps;
}

// Strictly in sequence, so no two installs overlap. self is checked after each co_await, and the
// run ends silently if the center was destroyed meanwhile.
QCoro::Task<void> MoveCenter::importRun(MoveFile file, QList<MoveFile::App> apps)
{
    QPointer<MoveCenter> self(this);
    QList<QUrl> installedLocations;
    qsizetype installedCount = 0;
    for (const MoveFile::App &app : std::as_const(apps)) {
        setItemState(app.bundleID, ItemState{ItemState::Kind::installing});
        qCInfo(lcMove).noquote() << "Import: installing" << app.name << "(" + app.bundleID + ")";
        const Result<void, MoveInstallError> installed = co_await installApp(app);
        if (!self)
            co_return;
        if (!installed) {
            qCWarning(lcMove).noquote() << "Import: could not install" << app.name << "(" + app.bundleID + "):"
                                        << moveInstallErrorLogText(installed.error(), appLocale());
            // A failure stays on this app's row, and the run goes on with the next.
            setItemState(app.bundleID, ItemState::failed(moveInstallErrorText(installed.error(), appLocale())));
            continue;
        }
        qCInfo(lcMove).noquote() << "Import: installed" << app.name;
        ++installedCount;
        setItemState(app.bundleID, ItemState{ItemState::Kind::installed});
        // Installed somewhere the import does not look: it counts, but has nothing to show.
        if (const std::optional<QUrl> bundle = installedAppURL(app.fileName)) {
            installedLocations.append(*bundle);
            m_history.record(installedEntry(app, *bundle, shortVersionOf(*bundle).value_or(app.version)));
        }
    }

    // Read only now: the user may change the tools and settings choices while the apps install.
    if (m_includeTools && !m_missingTools.isEmpty()) {
        setToolsState(ItemState{ItemState::Kind::installing});
        const Tools missing = m_missingTools;
        qCInfo(lcMove).noquote() << "Import: installing the missing tools:" << missing.homebrew.size() << "Homebrew,"
                                 << missing.npm.size() << "npm," << missing.pnpm.size() << "pnpm and"
                                 << missing.uv.size() << "uv";
        const bool ok =
            co_await installTools(m_tools, missing.homebrew, missing.npm, missing.pnpm, missing.uv, m_toolTimeouts);
        if (!self)
            co_return;
        if (ok)
            qCInfo(lcMove) << "Import: the tools are installed";
        else
            qCWarning(lcMove) << "Import: some tools could not be installed: a command failed or a name was refused";
        // One state stands for all the tools: a single refused name or failed command marks them
        // as failed even if the others were installed.
        setToolsState(ok ? ItemState{ItemState::Kind::installed}
                         : ItemState::failed(localizedInAppLanguage(
                             QT_TRANSLATE_NOOP("Quillmoss", "Some tools couldn’t be installed."))));
    }
    if (m_includeSettings) {
        // The model may have gone during the waits; the theme is written all the same, as it goes
        // to m_defaults.
        if (m_model)
            m_model->mergeManualOnlyAndIgnored(file.settings.manualOnly, file.settings.ignored);
        // Written as the other Mac stored it; the theme's reader falls back on what it does
        // not know.
        if (file.settings.theme)
            m_defaults.setString(QStringLiteral("appTheme"), *file.settings.theme);
        qCInfo(lcMove).noquote() << "Import: took the file's settings:" << file.settings.manualOnly.size()
                                 << "apps updated by hand only," << file.settings.ignored.size() << "ignored"
                                 << (file.settings.theme ? "and the theme" : "");
    }

    // Set before the scan below, so the finished state does not wait for it.
    setIsRunning(false);
    setIsFinished(true);
    qCInfo(lcMove).noquote() << "Import finished:" << installedCount << "of" << apps.size() << "apps installed";
    // The entry counts apps, so a run that took over only tools or settings records none.
    if (!apps.isEmpty())
        m_history.record(importEntry(apps));
    if (QPointer<QuillmossModel> model = m_model) {
        co_await model->scan(true, false, false);
        if (!self)
            co_return;
    }
    // Closes itself only when nothing failed and the view is not presented; otherwise the states
    // stay for the user to see. With no failure the whole list was installed, so apps.size() is
    // the number for the notice.
    if (!m_isPresented && failedCount() == 0) {
        if (m_model) {
            const QString notice = localizedInAppLanguage(
                QT_TRANSLATE_NOOP("Quillmoss", "Finished. %n apps installed."), int(apps.size()));
            m_model->showCompletionNotice(notice, installedLocations);
        }
        close();
    }
}

// Changes a copy and hands it to setStates, so progress is published the same way as in run.
void MoveCenter::setItemState(const QString &bundleID, ItemState state)
{
    ItemStates states = m_states;
    states.insert(bundleID, std::move(state));
    setStates(states);
}

// Without a model this is the program's default locale, so error texts and lists can still be
// made.
QLocale MoveCenter::appLocale() const
{
    return m_model ? m_model->appLocale() : QLocale();
}

HistoryEntry MoveCenter::installedEntry(const MoveFile::App &app, const QUrl &bundle, const QString &shortVersion) const
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::app;
    entry.itemID = app.bundleID;
    entry.name = app.name;
    entry.to = shortVersion;
    // A token alone is not enough: without Homebrew the app came from its feed or the cask's
    // download, and is filed under the other label.
    entry.source =
        app.usableHomebrewToken() && m_hasHomebrew ? QStringLiteral("Homebrew") : QStringLiteral("Its own updater");
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = {HistoryEntry::Outcome::Installed{}};
    entry.appPath = bundle;
    return entry;
}

// Must run after the last app's state is set, since any kind but installed counts as not
// installed. With five apps and two failures the outcome is Imported{3, 5}, and the note lists the
// two names in the manner of the app's language.
HistoryEntry MoveCenter::importEntry(const QList<MoveFile::App> &apps) const
{
    QStringList notInstalled;
    for (const MoveFile::App &app : apps) {
        if (m_states.value(app.bundleID).kind != ItemState::Kind::installed)
            notInstalled.append(app.name);
    }
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.date = Timestamp::fromDateTime(m_clock.now());
    entry.kind = HistoryEntry::Kind::move;
    entry.itemID = QStringLiteral("import");
    entry.name = moveTitle;
    entry.source = moveTitle;
    entry.trigger = HistoryEntry::Trigger::you;
    entry.outcome = {HistoryEntry::Outcome::Imported{apps.size() - notInstalled.size(), apps.size()}};
    if (!notInstalled.isEmpty())
        entry.note = appLocale().createSeparatedList(notInstalled);
    return entry;
}

} // namespace quillmoss
