/*
 * Gathers what a move file holds and passes it on to be saved. exportMoveFile admits one export at
 * a time and leaves the collecting to gatherMoveFile, which starts the tool inventory, the cask
 * catalog and the feed sources before it reads the bundles on m_bundlePool. Records, names and
 * icons are joined by index, teams by bundle id. The center or the model may be destroyed during a
 * wait, so the QPointer guards are asked before members are used again.
 */
#include "move/MoveCenter.h"

#include "catalogs/HomebrewCatalog.h"
#include "core/Clock.h"
#include "feeds/SourcesList.h"
#include "model/QuillmossModel.h"
#include "move/MoveLog.h"
#include "platform/ComputerName.h"
#include "platform/SigningFacts.h"
#include "platform/UserDefaults.h"
#include "records/AppDisplayName.h"

#include <QCollator>
#include <QFuture>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace quillmoss {

namespace {

// What is read from one bundle off the main thread.
struct BundleFacts {
    QString name;
    std::optional<QString> teamID;
    std::optional<QByteArray> icon;
};

qsizetype toolCount(const MoveFile::Tools &tools)
{
    return tools.homebrew.size() + tools.npm.size() + tools.pnpm.size() + tools.uv.size();
}

// QSet iterates in no fixed order; sorting gives the same list, and so the same file, for the same
// ids.
QStringList sorted(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end());
    return list;
}

// Turns one installed app into its entry. The cask is looked up by bundle id first, and by name,
// path and id only when that finds none. The app's own feed goes before the one in the sources
// list.
MoveFile::App moveApp(const InstalledApp &app, QString name, std::optional<QString> teamID,
                      std::optional<QByteArray> icon, const HomebrewCatalog &catalog, const SourcesList &sources)
{
    std::optional<HomebrewCatalog::Entry> cask = catalog.entryForBundleID(app.bundleIdentifier);
    if (!cask)
        cask = catalog.entryForApp(app.name, app.path, app.bundleIdentifier);
    const bool fromAppStore = app.source == UpdateSource::macAppStore;

    MoveFile::App out;
    out.bundleID = app.bundleIdentifier;
    out.name = std::move(name);
    out.fileName = app.path.fileName();
    out.version = app.shortVersion;
    out.teamID = std::move(teamID);
    out.fromAppStore = fromAppStore;
    // The store installs these; a token or feed would send the import around it.
    if (!fromAppStore) {
        if (cask)
            out.homebrewToken = cask->token;
        out.feedURL = app.feedURL ? app.feedURL : sources.feedURL(app.bundleIdentifier);
    }
    // Set outside the store check above, so a store app still carries a page when a cask or the
    // sources list knows one.
    out.webPage = cask && cask->homepage ? cask->homepage : sources.gitHubURL(app.bundleIdentifier);
    out.icon = std::move(icon);
    return out;
}

} // namespace

QCoro::Task<void> MoveCenter::exportMoveFile()
{
    if (!m_model || m_isExporting)
        co_return;
    setIsExporting(true);
    qCInfo(lcMove) << "Export started";
    QPointer<MoveCenter> self(this);
    std::optional<MoveFile> file = co_await gatherMoveFile(m_model);
    if (!self)
        co_return;
    // Cleared before the save panel opens: the user may take their time there.
    setIsExporting(false);
    // gatherMoveFile gives nullopt when the center or the model is gone; the center was checked
    // above, so here it was the model.
    if (!file) {
        qCInfo(lcMove) << "Export stopped: the model went away while it gathered";
        co_return;
    }
    qCInfo(lcMove).noquote() << "Export gathered" << file->apps.size() << "apps," << toolCount(file->tools)
                             << "tools and the settings";
    co_await saveMoveFile(std::move(*file));
}

// The model is dereferenced before the first co_await without a check, so the caller must pass a
// live one. It is asked about again only after the last wait.
QCoro::Task<std::optional<MoveFile>> MoveCenter::gatherMoveFile(QPointer<QuillmossModel> model)
{
    QPointer<MoveCenter> self(this);
    // These three wait on processes and the network; they go on while the bundles are read.
    QCoro::Task<MoveFile::Tools> inventory = toolInventory(m_tools, m_toolTimeouts);
    QCoro::Task<HomebrewCatalog> catalogLoad =
        HomebrewCatalog::load(m_caskLoader, std::nullopt, false, m_facts.macOSVersion(), m_facts.isAppleSilicon());
    QCoro::Task<void> sourcesLoad = m_sources.load(false);

    const QString ownID = UserDefaults::standardDomain();
    // A copy of the model's records: the loops below index it, so names and icons still match
    // should the model's list change during the waits.
    QList<AppRecord> records;
    for (const AppRecord &record : model->records()) {
        if (record.app.bundleIdentifier != ownID)
            records.append(record);
    }
    // A name not yet in the cache is read from the bundle's localizations: on the pool too.
    const QString locale = model->appLocale().name();
    QList<QFuture<BundleFacts>> reads;
    reads.reserve(records.size());
    for (const AppRecord &record : records) {
        // The lambda owns copies of the app and the locale, since it runs on a pool thread and
        // must not reach into the model.
        reads.append(QtConcurrent::run(&m_bundlePool, [app = record.app, locale] {
            return BundleFacts{displayName(app, locale), SigningFacts::teamIdentifier(app.path),
                               appIconPNG(app.path.toLocalFile())};
        }));
    }
    // A later record with the same id wins, so every copy of an app carries one team.
    QHash<QString, std::optional<QString>> teams;
    QStringList names;
    QList<std::optional<QByteArray>> icons;
    // Awaited in the order they were started, so each result lands at its record's index whichever
    // read ends first.
    for (QFuture<BundleFacts> &read : reads) {
        BundleFacts facts = co_await read;
        // icons grows by one at the end of each pass, so its size is the index of the current
        // record: 2 for the third read. This line must stay ahead of icons.append.
        teams.insert(records[icons.size()].app.bundleIdentifier, std::move(facts.teamID));
        names.append(std::move(facts.name));
        icons.append(std::move(facts.icon));
    }
    const HomebrewCatalog catalog = co_await std::move(catalogLoad);
    co_await std::move(sourcesLoad);
    MoveFile::Tools tools = co_await std::move(inventory);
    if (!self || !model)
        co_return std::nullopt;

    MoveFile file;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const InstalledApp &app = records[i].app;
        file.apps.append(moveApp(app, names[i], teams.value(app.bundleIdentifier), icons[i], catalog, m_sources));
    }
    file.createdAt = Timestamp::fromDateTime(m_clock.now());
    file.macName = computerName(m_paths.root());
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorted only after the loop that pairs records with names and icons by index. Being stable,
    // the sort leaves apps whose names differ in nothing but case in record order.
    std::stable_sort(file.apps.begin(), file.apps.end(), [&collator](const MoveFile::App &a, const MoveFile::App &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    file.tools = std::move(tools);
    file.settings.manualOnly = sorted(model->manualOnlyIDs());
    file.settings.ignored = sorted(model->ignoredIDs());
    // Goes in as stored; importRun writes it back under the same key.
    file.settings.theme = m_defaults.stringValue(QStringLiteral("appTheme"));
    co_return file;
}

} // namespace quillmoss
