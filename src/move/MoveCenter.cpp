#include "move/MoveCenter.h"

#include "catalogs/LocalBrewScanner.h"
#include "model/QuillmossModel.h"
#include "move/MoveFileReader.h"
#include "move/MoveLog.h"
#include "platform/FileChooser.h"
#include "records/AppLanguage.h"

#include <QFileInfo>
#include <QFuture>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <QtGlobal>
#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace quillmoss {

MoveCenter::MoveCenter(Services services, QObject *parent)
    : QObject(parent)
    , m_chooser(services.chooser)
    , m_viewer(services.viewer)
    , m_history(services.history)
    , m_clock(services.clock)
    , m_defaults(services.defaults)
    , m_caskLoader(services.caskLoader)
    , m_sources(services.sources)
    , m_facts(std::move(services.facts))
    , m_paths(std::move(services.paths))
    , m_homeFolder(std::move(services.homeFolder))
    , m_tools(std::move(services.tools))
    , m_toolTimeouts(services.toolTimeouts)
{
    m_includeTools = true;
    m_includeSettings = true;
    m_hasHomebrew = LocalBrewScanner::brewPath(m_paths).has_value();
    m_bundlePool.setMaxThreadCount(bundleReaderCount());
}

int MoveCenter::bundleReaderCount()
{
    // Every core busy with seals and icons would leave the window waiting for one.
    return std::max(1, QThread::idealThreadCount() - 1);
}

void MoveCenter::setModel(QPointer<QuillmossModel> model)
{
    m_model = std::move(model);
}

void MoveCenter::setShowSheet(std::function<void()> showSheet)
{
    m_showSheet = std::move(showSheet);
}

MoveCenter::Progress MoveCenter::progress() const
{
    Progress progress{0, int(m_states.size())};
    for (const ItemState &state : m_states)
        progress.finished += state.isFinished() ? 1 : 0;
    return progress;
}

int MoveCenter::failedCount() const
{
    int count = 0;
    for (const ItemState &state : m_states)
        count += state.kind == ItemState::Kind::failed ? 1 : 0;
    return count;
}

QCoro::Task<void> MoveCenter::chooseFile()
{
    FileChooser::OpenRequest request{
        localizedInAppLanguage(QT_TRANSLATE_NOOP("Quillmoss", "Choose the file you exported from your other Mac.")),
        {QStringLiteral("quillmoss"), QStringLiteral("json")}};
    QPointer<MoveCenter> self(this);
    const std::optional<QString> path = co_await m_chooser.openFile(std::move(request));
    if (!self || !path)
        co_return;
    qCInfo(lcMove).noquote() << "Opening the move file" << *path;
    // A file from anywhere may be large: it is read and decoded on the pool, owning nothing
    // of this center, which may be gone when it ends.
    QFuture<Result<MoveFile, MoveFileReader::Failure>> reading =
        QtConcurrent::run([path = *path] { return MoveFileReader::read(path); });
    const Result<MoveFile, MoveFileReader::Failure> chosen = co_await reading;
    if (!self)
        co_return;
    if (chosen) {
        qCInfo(lcMove).noquote() << "The move file" << *path << "lists" << chosen->apps.size() << "apps";
        present(*chosen);
        co_return;
    }
    qCWarning(lcMove).noquote() << "Cannot import" << *path << ":" << chosen.error().reason;
    if (chosen.error().kind == MoveFileReader::Failure::Kind::notAMoveFile && m_model)
        m_model->setLastError(
            localizedInAppLanguage(QT_TRANSLATE_NOOP("Quillmoss", "That file isn’t a Quillmoss export.")));
}

void MoveCenter::present(const MoveFile &file)
{
    if (m_isRunning) {
        setIsPresented(true);
        return;
    }
    ++m_generation;
    setHasHomebrew(LocalBrewScanner::brewPath(m_paths).has_value());
    const IdSet installed = installedAppIDs(file);
    setInstalledIDs(installed);
    setStates({});
    setToolsState({});
    setIsFinished(false);
    IdSet selection;
    for (const MoveFile::App &app : file.apps) {
        if (MoveFile::App::route(app, installed) == MoveFile::App::Route::canInstall)
            selection.insert(app.bundleID);
    }
    setSelected(selection);
    setIncludeSettings(true);
    setMissingTools({});
    setRefusedTools({});
    setIncludeTools(false);
    setPending(file);
    setIsPresented(true);
    if (m_showSheet)
        m_showSheet();
    if (!file.tools.isEmpty()) {
        setIsCheckingTools(true);
        (void)checkMissingTools(file);
    }
}

QCoro::Task<void> MoveCenter::checkMissingTools(MoveFile file)
{
    const quint64 generation = m_generation;
    m_checkedGeneration = generation;
    QPointer<MoveCenter> self(this);
    const RunContext context = m_tools;
    const MoveToolTimeouts timeouts = m_toolTimeouts;
    const Tools here = co_await toolInventory(context, timeouts);
    QString searchPath = co_await context.shell->searchPath();
    QStringList formulae = file.tools.homebrew;
    const QStringList taps = co_await homebrewTaps(context, std::move(formulae), std::move(searchPath), timeouts);
    if (!self)
        co_return;
    if (generation != m_generation) {
        // A later file is under review; its own check, if it has one, clears the flag.
        if (m_checkedGeneration == generation)
            setIsCheckingTools(false);
        co_return;
    }
    const MoveToolNames::Judged judged = MoveToolNames::judge(file.tools, taps);
    const Tools missing = Tools::missing(judged.accepted, here);
    setMissingTools(missing);
    setRefusedTools(judged.refused);
    setIncludeTools(!missing.isEmpty());
    setIsCheckingTools(false);
}

void MoveCenter::dismiss()
{
    setIsPresented(false);
    if (!m_isRunning)
        setPending(std::nullopt);
}

void MoveCenter::close()
{
    if (m_isRunning)
        return;
    setPending(std::nullopt);
    setIsPresented(false);
}

MoveCenter::IdSet MoveCenter::installedAppIDs(const MoveFile &file) const
{
    const QString folders[] = {m_paths.resolve(QStringLiteral("/Applications")),
                               m_homeFolder + QStringLiteral("/Applications")};
    IdSet found;
    for (const MoveFile::App &app : file.apps) {
        // The name comes from another Mac: only a plain bundle name may become a path here.
        if (!MoveFile::App::isBundleFileName(app.fileName))
            continue;
        for (const QString &folder : folders) {
            if (QFileInfo::exists(folder + QLatin1Char('/') + app.fileName)) {
                found.insert(app.bundleID.toLower());
                break;
            }
        }
    }
    if (m_model) {
        for (const AppRecord &record : m_model->records()) {
            if (QFileInfo::exists(record.app.path.toLocalFile()))
                found.insert(record.app.bundleIdentifier.toLower());
        }
    }
    // One cask installs every app that carries its token.
    QSet<QString> presentTokens;
    for (const MoveFile::App &app : file.apps) {
        if (app.homebrewToken && found.contains(app.bundleID.toLower()))
            presentTokens.insert(*app.homebrewToken);
    }
    for (const MoveFile::App &app : file.apps) {
        if (app.homebrewToken && presentTokens.contains(*app.homebrewToken))
            found.insert(app.bundleID.toLower());
    }
    return found;
}

} // namespace quillmoss
