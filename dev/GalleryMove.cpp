/*
 * Scans the sample Mac, exports its move file to disk and reads it back, so that the import sheets
 * show a real export. From that file it sets up three move centres by hand: one under review, one
 * running and one finished with a failure. Presenters are then added in a fixed order, the three
 * sheets first and the two progress pills after them, and initial() looks them up by that
 * position. Failing to prepare the sample or read the export ends the constructor early, before
 * any centre or presenter exists.
 */
#include "GalleryMove.h"

#include "GalleryClock.h"
#include "InspectSample.h"

#include "app/MacChecker.h"
#include "model/QuillmossModel.h"
#include "move/MoveToolNames.h"
#include "platform/NetworkPath.h"
#include "platform/Platform.h"
#include "support/FakeFileChooser.h"
#include "tools/ToolCenter.h"
#include "ui/move/MoveImportPresenter.h"
#include "ui/move/MoveProgressPillPresenter.h"

#include <QFile>
#include <QTextStream>
#include <qcoro/qcorotask.h>

using namespace quillmoss;

namespace {

using Kind = MoveCenter::ItemState::Kind;
using Route = MoveFile::App::Route;

// Gives none both when the file cannot be opened and when its content does not decode; the caller
// treats the two alike.
std::optional<MoveFile> readExport(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Result<MoveFile, DecodeError> read = MoveFile::decoded(file.readAll());
    if (!read)
        return std::nullopt;
    return std::move(read).value();
}

// The file's installable apps on a Mac that has none of them.
QStringList installable(const MoveFile &file)
{
    // Keeps the file's order, which the constructor relies on when it gives states by position.
    QStringList ids;
    for (const MoveFile::App &app : file.apps) {
        if (MoveFile::App::route(app, {}) == Route::canInstall)
            ids.append(app.bundleID);
    }
    return ids;
}

} // namespace

// m_folder and m_feeds are used while m_sample is being initialised, so they must be declared
// before it.
GalleryMove::GalleryMove()
    : m_sample(prepareSampleMac(m_folder, m_feeds))
{
    if (!m_sample)
        return;
    const QString exported = m_folder.path() + QStringLiteral("/Sample Mac.quillmoss");
    Platform platform = Platform::createDefault(SystemPaths(m_sample->systemRoot), GalleryClock::shared());
    // Replaces the default network source with one that reads a route file inside the sample's
    // folder.
    platform.network = NetworkPath::routeTable(platform.clock, m_folder.path() + QStringLiteral("/route"));
    applySampleLanguage(*platform.defaults);
    auto chooser = std::make_unique<test::FakeFileChooser>();
    // The fake chooser answers with this path, so the export below needs no dialog. It is set
    // before the chooser is moved into the platform.
    chooser->saved = exported;
    platform.fileChooser = std::move(chooser);
    m_wiring = std::make_unique<AppWiring>(AppWiring::Setup{.home = m_sample->home,
                                                            .services = sampleServices(m_feeds),
                                                            .notifications = &m_notifications},
                                           std::move(platform));
    // Each wait blocks until its task is done: the scan must fill the model before the export, and
    // the export must finish before the file is read.
    QCoro::waitFor(m_wiring->model().scan(true, false, false));
    QCoro::waitFor(m_wiring->move().exportMoveFile());
    const std::optional<MoveFile> file = readExport(exported);
    if (!file || file->apps.isEmpty()) {
        QTextStream(stderr) << "the sample Mac's move export could not be read\n";
        return;
    }
    const QStringList ids = installable(*file);

    // The file under review also names a tool that is no package's, which the sheet lists as
    // not installed.
    MoveFile reviewed = *file;
    // Added to a copy, so the running and failed centres still get the file as exported.
    reviewed.tools.npm.append(QStringLiteral("../shared/tools.tgz"));
    MoveCenter &reviewing = newCenter(reviewed);
    const MoveToolNames::Judged judged = MoveToolNames::judge(reviewed.tools, {});
    // Replaces the full tool list that newCenter() set: names that pass the judging count as
    // missing, and the rest are shown as refused.
    reviewing.setMissingTools(judged.accepted);
    reviewing.setRefusedTools(judged.refused);
    // Leaves the last installable app unticked, so the sheet shows a partial selection.
    MoveCenter::IdSet someSelected = reviewing.selected();
    if (!ids.isEmpty())
        someSelected.remove(ids.last());
    reviewing.setSelected(someSelected);

    MoveCenter &running = newCenter(*file);
    MoveCenter::ItemStates states;
    // With four apps the states are installed, installing, waiting, waiting.
    for (qsizetype i = 0; i < ids.size(); ++i)
        states.insert(ids.at(i), {i == 0 ? Kind::installed : i == 1 ? Kind::installing : Kind::waiting});
    running.setStates(states);
    running.setIsRunning(true);

    MoveCenter &failed = newCenter(*file);
    // Reuses the map from the running centre; every id is inserted again, which overwrites its
    // earlier state. The second app fails and all others are installed.
    for (qsizetype i = 0; i < ids.size(); ++i)
        states.insert(ids.at(i), i == 1 ? MoveCenter::ItemState::failed(QStringLiteral("The download didn’t finish."))
                                        : MoveCenter::ItemState{Kind::installed});
    failed.setStates(states);
    failed.setIsFinished(true);

    const QString applications = m_wiring->platform().paths.resolve(QStringLiteral("/Applications"));
    // The locale callback can outlive the model: the QPointer then turns null and the default
    // locale is used.
    const QPointer<QuillmossModel> model(&m_wiring->model());
    for (const auto &center : m_centers) {
        m_presenters.push_back(std::make_unique<MoveImportPresenter>(MoveImportPresenter::Services{
            .move = *center, .appStore = {}, .applications = applications, .locale = [model] {
                return model ? model->appLocale() : QLocale();
            }}));
    }
    // Pills come after all the sheets, at positions 3 and 4, as initial() expects.
    m_presenters.push_back(std::make_unique<MoveProgressPillPresenter>(running, std::function<void()>()));
    m_presenters.push_back(std::make_unique<MoveProgressPillPresenter>(failed, std::function<void()>()));
}

GalleryMove::~GalleryMove() = default;

// Needs m_wiring and m_sample to be set. The returned reference stays valid as m_centers grows,
// because the vector holds pointers and the centres themselves do not move.
MoveCenter &GalleryMove::newCenter(const MoveFile &file)
{
    AppWiring &wiring = *m_wiring;
    Platform &platform = wiring.platform();
    auto center = std::make_unique<MoveCenter>(MoveCenter::Services{.chooser = *platform.fileChooser,
                                                                    .viewer = *platform.fileViewer,
                                                                    .history = wiring.history(),
                                                                    .clock = platform.clock,
                                                                    .defaults = *platform.defaults,
                                                                    .caskLoader = wiring.checker().caskIndex(),
                                                                    .sources = wiring.checker().sources(),
                                                                    .facts = platform.facts,
                                                                    .paths = platform.paths,
                                                                    .homeFolder = m_sample->home,
                                                                    .tools = wiring.tools().runContext()});
    center->setModel(&wiring.model());
    // The file under review on a Mac that has only its first two apps, every installable one
    // selected, and its tools checked.
    MoveCenter::IdSet here;
    // Takes fewer than two when the file is shorter. These ids are lower-cased, while the
    // selection below keeps the file's spelling.
    for (qsizetype i = 0; i < std::min<qsizetype>(2, file.apps.size()); ++i)
        here.insert(file.apps.at(i).bundleID.toLower());
    center->setInstalledIDs(here);
    center->setHasHomebrew(true);
    MoveCenter::IdSet selected;
    for (const MoveFile::App &app : file.apps) {
        // Judged against the apps in `here`, unlike installable(), which assumes an empty Mac.
        if (MoveFile::App::route(app, here) == Route::canInstall)
            selected.insert(app.bundleID);
    }
    center->setSelected(selected);
    center->setMissingTools(file.tools);
    center->setIncludeTools(!file.tools.isEmpty());
    center->setIncludeSettings(true);
    center->setPending(file);
    // Presented only after the file, the selection and the tools are in place.
    center->setIsPresented(true);
    m_centers.push_back(std::move(center));
    return *m_centers.back();
}

QVariantMap GalleryMove::initial() const
{
    // Needs a constructor that ran to its end, as at() throws for a presenter that was not made.
    auto object = [this](std::size_t i) { return QVariant::fromValue<QObject *>(m_presenters.at(i).get()); };
    return {{QStringLiteral("reviewing"), object(0)},
            {QStringLiteral("running"), object(1)},
            {QStringLiteral("failed"), object(2)},
            {QStringLiteral("runningPill"), object(3)},
            {QStringLiteral("failedPill"), object(4)}};
}
