#include "InspectGallery.h"

#include "GalleryBackups.h"
#include "GalleryChrome.h"
#include "GalleryDataReview.h"
#include "GalleryDetail.h"
#include "GalleryDialogs.h"
#include "GalleryHeroes.h"
#include "GalleryHistory.h"
#include "GalleryInventory.h"
#include "GalleryMenuBar.h"
#include "GalleryMove.h"
#include "GalleryProgress.h"
#include "GalleryReport.h"
#include "GallerySelfUpdate.h"
#include "GallerySettings.h"
#include "GallerySettingsGeneral.h"
#include "GalleryShell.h"
#include "GalleryShortcuts.h"
#include "GalleryTools.h"
#include "GalleryUpdates.h"
#include "GalleryUpdatesTable.h"
#include "GalleryWhatsNew.h"
#include "GalleryWindow.h"
#include "InspectSample.h"

#include "app/DeveloperOptions.h"

#include "backups/DataProgress.h"
#include "core/Clock.h"
#include "platform/PlistUserDefaults.h"
#include "records/AppRecord.h"
#include "records/AppTranslator.h"
#include "support/AppBundleBuilder.h"
#include "support/SampleIcon.h"
#include "tools/MajorUpgrade.h"
#include "ui/foundation/AppFactTags.h"
#include "ui/foundation/BundledFonts.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/Motion.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Quillmoss_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_WindowPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_AppPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MenuBarPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_ToolsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_BackupsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_DetailPlugin)
Q_IMPORT_QML_PLUGIN(Quillmoss_MovePlugin)

using namespace quillmoss;

const char inspectGalleryUsage[] = R"(  ui-gallery DIR [--theme RAW] [--scale 1|2] [--sheet NAME]... [--catalogues RCC]
             [--language CODE] [--texts]
      renders each sheet of the UI gallery (only those named, with --sheet) as
      DIR/<sheet>-light.png and DIR/<sheet>-dark.png,
      with "appTheme" set to RAW (default grey; a value that names no theme draws as grey) and
      1 or 2 pixels per point (default 1): {"files": [paths], "theme": RAW, "scale": 1 or 2};
      with --catalogues, the catalogues of RCC join the program's as they do with the program's
      own option; "appLanguage" is CODE (default en); with --texts, also DIR/<sheet>-texts.json,
      {"sheet": NAME, "texts": [every text the sheet shows, in the order drawn]};
      the sheets: foundation (themes, palette, type, caption, rule), controls (buttons, close
      buttons, glass, field, window glass of each theme, scribble, title bar), lists (badges and
      their tips, the cancel button, tags, changed versions, app icons, the search field, the
      row checkbox, sidebar items), self-update (the program's own update window in each state,
      from checks of the sample Mac's own feed), window (the main window over the sample Mac's
      model after one scan, with the permission banner, both cards and a rollback), progress
      (the pages' progress bars and row, scan and rollback statuses in each state), shortcuts
      (a row for every keyboard action, one recording and one refused, the toast, and the
      window's two questions about apps of the sample Mac), chrome (the main window's sidebar
      expanded and collapsed, its header bar idle, scanning and updating, and both faces of its
      status pill, over the sample Mac's model after one scan), shell (each menu of the main
      window open, and the tray's image at 0, 1 and 1234 waiting updates), whats-new (the What's
      New sheet over the sample Mac's model after one scan), updates-table (the table of
      updates over the sample Mac's model after one scan, with a job at 40 %, a failed release
      and an App Store fallback), heroes-empty (the pages' headlines, the Apps page's with its
      menu open, and their empty states, over the sample Mac's model after one scan), updates
      (the Updates page's error banner, poster line, recent-updates card and completion toast,
      and the page with pending updates, with nothing waiting and in its first scan, over the
      sample Mac's model after one scan), apps (the inventory list with every section,
      one row revealed and one selected, and the headline's open filter menu, over the
      sample Mac's model after one scan), ignored
      (two apps ignored and one version skipped, over the sample Mac's model after one scan),
      tools (the Tools page over the sample's stand-in package managers: a broken tool, a failed
      npm row with its command, a collapsed and a checking card), page-buttons (squircle,
      select and filter-tab buttons in each state, an alert), history (the History page over
      the sample Mac's history of every kind, outcome and trigger, one row expanded, a search
      that matches nothing, and a glyph's bubble over the next row),
      dialogs (the first-run page with notifications not asked for, allowed and declined, and
      the administrator-password prompt without and with the line after a refused password),
      settings-controls (the Settings window's switches, radio rows, segmented choices, info
      tips, hour, weekday and language menus, tab bar and theme swatches, in their states),
      backups (the Backups page over the sample store: kept versions, data, a kept newer copy,
      an app back with its data, a removed app with its kept icon, one group open, and the
      "Removed" tab with a search that matches nothing),
      menubar (the tray panel over the sample Mac's model after one scan: up to date, checking,
      two failed checks, a security fix, nine updates all shown, a running queue, paused),
      settings (the Settings window over the sample Mac's model: each tab, a search for
      "dark" and a search that matches nothing),
      detail-update (the detail sheet of a sample Mac app with an update on offer: its tags,
      chips and release notes), detail-current (the detail sheet of an app that is up to
      date, its details open),
      report (the problem report for an app of the sample Mac: the form, its facts open, a
      refused send and a sent one), support (the support form fresh, sent, and with attachments),
      backups-detail (a returned app's card and open groups with their entries, one with every
      data backup's contents shown), reinstall (the reinstall sheet without data, and with
      another version's data and its warning),
      detail-actions (the detail sheet's lower block: its update job, a running data backup and
      a refused backup), rollback-alert (the rollback question with kept data over a major step),
      backups-select (the Backups page selecting two installed apps and a removed one, with the
      totals and the bulk controls, and a search that hides the selection),
      backups-empty (the empty Backups page with its setup panel),
      data-review (the data-backup review over the sample Mac: reviewing with an app turned off,
      choosing, large apps on a nearly full volume, and still measuring),
      settings-updates (the Settings window over the sample Mac: Updates with the manual-app
      picker open, Sources, and the Backups block on a drive not connected and while moving),
      settings-general (the Settings window's move tiles idle and gathering, history, startup,
      sharing, permission and quit blocks, ignored apps and the question of an import),
      move (the move import over the sample Mac's export: reviewing, running, ended with a
      failure, and the pill of a running and of a failed import),
      numbers (counts rolling, as a strip of frames before and after they change, and digits
      in the proportional face beside its tabular copy),
      motion (a row's line springing open, a tab bar's face sliding to the next tab and an
      empty state's art fanning out, as a strip of frames before and after they start);
      as strips too: tools-motion (a tool card leaving), menubar-motion (a tray panel as a check
      starts, and one as its update is queued), settings-motion (a Settings section springing
      shut), backups-motion (the Backups page going into selection, its open group closing)
)";

namespace {

struct GalleryOptions {
    QString folder;
    QString theme = QStringLiteral("grey");
    int scale = 1;
    // Empty: every sheet.
    QStringList only;
    // Null: only the catalogues the program carries.
    QString catalogues;
    QString language = QStringLiteral("en");
    bool texts = false;
};

std::variant<GalleryOptions, WrongArguments> parse(const QStringList &arguments)
{
    GalleryOptions options;
    QStringList positionals;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--texts") {
            options.texts = true;
            continue;
        }
        if (argument != u"--theme" && argument != u"--scale" && argument != u"--sheet" && argument != u"--catalogues"
            && argument != u"--language") {
            positionals.append(argument);
            continue;
        }
        if (i + 1 >= arguments.size())
            return missingValue(argument);
        const QString &value = arguments.at(++i);
        if (argument == u"--theme") {
            options.theme = value;
        } else if (argument == u"--sheet") {
            options.only.append(value);
        } else if (argument == u"--catalogues") {
            options.catalogues = value;
        } else if (argument == u"--language") {
            options.language = value;
        } else if (value == u"1" || value == u"2") {
            options.scale = value.toInt();
        } else {
            return WrongArguments{QStringLiteral("--scale is 1 or 2, not %1").arg(value)};
        }
    }
    if (auto wrong = checkPositionals(positionals, u"DIR"))
        return *wrong;
    options.folder = positionals.first();
    return options;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct Sheet {
    const char *name;
    const char *source;
    // What the sheet is handed when it is made.
    bool takesSamples = false;
    bool takesSelfUpdate = false;
    bool takesWindow = false;
    bool takesShortcuts = false;
    bool takesChrome = false;
    bool takesShell = false;
    bool takesWhatsNew = false;
    bool takesUpdatesTable = false;
    bool takesHeroes = false;
    bool takesUpdates = false;
    bool takesInventory = false;
    bool takesSetAside = false;
    bool takesTools = false;
    bool takesHistory = false;
    bool takesDialogs = false;
    bool takesBackups = false;
    // Which Backups page the sheet shows (GalleryBackups::Kind).
    GalleryBackups::Kind backupsKind = GalleryBackups::Kind::page;
    bool takesMenuBar = false;
    bool takesSettings = false;
    // The detail sheet over a sample record: one with an update, or ("current") one without.
    bool takesDetail = false;
    bool detailIsCurrent = false;
    bool takesReport = false;
    bool takesSupport = false;
    bool takesMove = false;
    // With takesDetail: the sheet's lower block in a state of its own.
    GalleryDetail::Actions detailActions = GalleryDetail::Actions::none;
    bool takesDataReview = false;
    bool takesSettingsUpdates = false;
    bool takesSettingsGeneral = false;
    // The data copies the inspector starts, which the progress views read.
    bool takesProgress = false;
    // Drawn as a strip of frames: before its turn() and at moments after it.
    bool strip = false;
};

const Sheet sheets[] = {
    {.name = "foundation", .source = "qrc:/gallery/FoundationSheet.qml"},
    {.name = "controls", .source = "qrc:/gallery/ControlsSheet.qml"},
    {.name = "lists", .source = "qrc:/gallery/ListsSheet.qml", .takesSamples = true},
    {.name = "self-update", .source = "qrc:/gallery/SelfUpdateSheet.qml", .takesSelfUpdate = true},
    {.name = "window", .source = "qrc:/gallery/WindowSheet.qml", .takesWindow = true},
    {.name = "progress", .source = "qrc:/gallery/ProgressSheet.qml", .takesProgress = true},
    {.name = "shortcuts", .source = "qrc:/gallery/ShortcutsSheet.qml", .takesShortcuts = true},
    {.name = "chrome", .source = "qrc:/gallery/ChromeSheet.qml", .takesChrome = true},
    {.name = "shell", .source = "qrc:/gallery/ShellSheet.qml", .takesShell = true},
    {.name = "whats-new", .source = "qrc:/gallery/WhatsNewSheet.qml", .takesWhatsNew = true},
    {.name = "updates-table", .source = "qrc:/gallery/UpdatesTableSheet.qml", .takesUpdatesTable = true},
    {.name = "heroes-empty", .source = "qrc:/gallery/HeroesSheet.qml", .takesHeroes = true},
    {.name = "updates", .source = "qrc:/gallery/UpdatesSheet.qml", .takesUpdates = true},
    {.name = "apps", .source = "qrc:/gallery/AppsSheet.qml", .takesInventory = true},
    {.name = "ignored", .source = "qrc:/gallery/IgnoredSheet.qml", .takesSetAside = true},
    {.name = "tools", .source = "qrc:/gallery/ToolsSheet.qml", .takesTools = true},
    {.name = "page-buttons", .source = "qrc:/gallery/PageButtonsSheet.qml"},
    {.name = "history", .source = "qrc:/gallery/HistorySheet.qml", .takesHistory = true},
    {.name = "dialogs", .source = "qrc:/gallery/DialogsSheet.qml", .takesDialogs = true},
    {.name = "settings-controls", .source = "qrc:/gallery/SettingsControlsSheet.qml"},
    {.name = "backups", .source = "qrc:/gallery/BackupsSheet.qml", .takesBackups = true},
    {.name = "menubar", .source = "qrc:/gallery/MenuBarSheet.qml", .takesMenuBar = true},
    {.name = "settings", .source = "qrc:/gallery/SettingsSheet.qml", .takesSettings = true},
    {.name = "detail-update", .source = "qrc:/gallery/DetailSheet.qml", .takesDetail = true},
    {.name = "detail-current", .source = "qrc:/gallery/DetailSheet.qml", .takesDetail = true, .detailIsCurrent = true},
    {.name = "report", .source = "qrc:/gallery/ReportSheet.qml", .takesReport = true},
    {.name = "support", .source = "qrc:/gallery/SupportSheet.qml", .takesSupport = true},
    {.name = "backups-detail",
     .source = "qrc:/gallery/BackupsDetailSheet.qml",
     .takesBackups = true,
     .backupsKind = GalleryBackups::Kind::detail},
    {.name = "reinstall",
     .source = "qrc:/gallery/ReinstallGallerySheet.qml",
     .takesBackups = true,
     .backupsKind = GalleryBackups::Kind::reinstall},
    {.name = "detail-actions",
     .source = "qrc:/gallery/DetailSheet.qml",
     .takesDetail = true,
     .detailActions = GalleryDetail::Actions::busy},
    {.name = "rollback-alert",
     .source = "qrc:/gallery/DetailSheet.qml",
     .takesDetail = true,
     .detailActions = GalleryDetail::Actions::rollbackAlert},
    {.name = "backups-select",
     .source = "qrc:/gallery/BackupsSelectSheet.qml",
     .takesBackups = true,
     .backupsKind = GalleryBackups::Kind::select},
    {.name = "backups-empty",
     .source = "qrc:/gallery/BackupsEmptySheet.qml",
     .takesBackups = true,
     .backupsKind = GalleryBackups::Kind::empty},
    {.name = "data-review", .source = "qrc:/gallery/DataReviewSheet.qml", .takesDataReview = true},
    {.name = "settings-updates", .source = "qrc:/gallery/SettingsUpdatesSheet.qml", .takesSettingsUpdates = true},
    {.name = "settings-general", .source = "qrc:/gallery/SettingsGeneralSheet.qml", .takesSettingsGeneral = true},
    {.name = "move", .source = "qrc:/gallery/MoveSheet.qml", .takesMove = true},
    {.name = "numbers", .source = "qrc:/gallery/NumbersSheet.qml", .strip = true},
    {.name = "motion", .source = "qrc:/gallery/MotionSheet.qml", .strip = true},
    {.name = "tools-motion", .source = "qrc:/gallery/ToolsMotionSheet.qml", .takesTools = true, .strip = true},
    {.name = "menubar-motion", .source = "qrc:/gallery/MenuBarMotionSheet.qml", .takesMenuBar = true, .strip = true},
    {.name = "settings-motion", .source = "qrc:/gallery/SettingsMotionSheet.qml", .takesSettings = true, .strip = true},
    {.name = "backups-motion", .source = "qrc:/gallery/BackupsMotionSheet.qml", .takesBackups = true, .strip = true},
};

QVariantList tagsOf(const AppRecord &record, bool showsMajor)
{
    QVariantList tags;
    for (const AppFactTag &tag : appFactTags(record, showsMajor, currentCalendarYear()))
        tags.append(tag.toVariant());
    return tags;
}

// The tags of a record with every fact and of one with a major update, and a bundle with an
// icon of its own in `folder`.
QVariantMap samples(const QString &folder)
{
    AppRecord everything;
    everything.app.shortVersion = QStringLiteral("1.0");
    AvailableUpdate update;
    update.shortVersion = QStringLiteral("2.0");
    update.prerelease = true;
    update.manualReason = ManualReason::newMajorApp;
    everything.update = update;
    everything.unsignedDownload = true;
    everything.needsRosetta = true;
    everything.retirement = HomebrewRetirement{QStringLiteral("notes"), QStringLiteral("discontinued")};

    AppRecord major;
    major.app.shortVersion = QStringLiteral("3.2");
    update = AvailableUpdate();
    update.shortVersion = QStringLiteral("4.0");
    major.update = update;

    const QString bundle = test::AppBundleBuilder(QStringLiteral("Notes"))
                               .set(QStringLiteral("CFBundleIconFile"), PropertyValue("AppIcon"))
                               .resource(QStringLiteral("AppIcon.icns"),
                                         test::sampleIcns(QColor(0x8F, 0xC9, 0x5A), QColor(0x2F, 0x7D, 0x4A)))
                               .build(folder);
    return {{QStringLiteral("everyFact"), tagsOf(everything, false)},
            {QStringLiteral("majorFact"), tagsOf(major, true)},
            {QStringLiteral("iconBundle"), bundle}};
}

// Time for the views' animations while a strip is drawn; it moves only as the strip asks.
class StripClock final : public Clock
{
public:
    QDateTime now() const override
    {
        return QDateTime(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc())
            .addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(m_elapsed).count());
    }
    std::chrono::nanoseconds monotonicNow() const override { return m_elapsed; }
    // Nothing on a strip waits.
    QCoro::Task<bool> sleepFor(std::chrono::milliseconds, CancelToken) override { co_return false; }
    void advance(std::chrono::milliseconds step) { m_elapsed += step; }

private:
    std::chrono::nanoseconds m_elapsed{0};
};

// The moments after turn() a strip shows, in milliseconds, after a frame from before it.
constexpr int stripMoments[] = {30, 60, 100, 150, 250, 400, 800};

// A sheet that moves, as its frames side by side: first as it stands, then at each of the
// moments after its turn(), each frame with its time on it (the sheet's `elapsed`). The views'
// animations run on a clock of the strip's own meanwhile.
QImage drawStrip(QQuickWindow &window, QQuickItem &sheet, Motion &motion)
{
    StripClock clock;
    motion.runOn(clock);
    int now = 0;
    const auto passTo = [&](int moment) {
        while (now < moment) {
            QCoreApplication::processEvents();
            const int step = std::min(16, moment - now);
            clock.advance(std::chrono::milliseconds(step));
            motion.advanceFrame();
            now += step;
        }
        QCoreApplication::processEvents();
    };
    // As it stood before any turn: an earlier appearance's turn is undone and settles first.
    sheet.setProperty("turned", false);
    sheet.setProperty("elapsed", -1);
    passTo(2000);
    QList<QImage> frames{window.grabWindow()};
    QMetaObject::invokeMethod(&sheet, "turn");
    const int start = now;
    for (const int moment : stripMoments) {
        passTo(start + moment);
        sheet.setProperty("elapsed", moment);
        QCoreApplication::processEvents();
        frames.append(window.grabWindow());
    }
    motion.runOnDisplay();

    // Side by side, or one under another when a frame is wider than tall.
    const bool across = frames.front().width() <= frames.front().height();
    constexpr int gap = 2;
    int width = across ? -gap : 0;
    int height = across ? 0 : -gap;
    for (const QImage &frame : std::as_const(frames)) {
        width = across ? width + frame.width() + gap : std::max(width, frame.width());
        height = across ? std::max(height, frame.height()) : height + frame.height() + gap;
    }
    QImage strip(width, height, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(frames.front().devicePixelRatio());
    strip.fill(QColor(128, 128, 128));
    QPainter painter(&strip);
    int offset = 0;
    for (const QImage &frame : std::as_const(frames)) {
        const double at = offset / frame.devicePixelRatio();
        painter.drawImage(across ? QPointF(at, 0) : QPointF(0, at), frame);
        offset += (across ? frame.width() : frame.height()) + gap;
    }
    return strip;
}

// Turns the event loop until the sheet says everything in it is drawn, for at most a few
// seconds; a sheet that says nothing is ready at once.
void waitUntilReady(const QQuickItem &sheet)
{
    if (!sheet.property("ready").isValid())
        return;
    const QDeadlineTimer deadline(10'000);
    while (!sheet.property("ready").toBool() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool showsText(const QQuickItem &item)
{
    if (!item.isVisible())
        return false;
    for (const QQuickItem *up = &item; up; up = up->parentItem()) {
        if (up->opacity() <= 0)
            return false;
    }
    return true;
}

// What the scene under `item` reads out: every text and every control's text that is drawn.
void collectTexts(const QQuickItem &item, QJsonArray &texts)
{
    if (!showsText(item))
        return;
    if (item.inherits("QQuickText") || item.inherits("QQuickAbstractButton")) {
        const QString text = item.property("text").toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    for (const QQuickItem *child : item.childItems())
        collectTexts(*child, texts);
}

} // namespace

void prepareGallery(const QStringList &arguments)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    const auto parsed = parse(arguments);
    const auto *options = std::get_if<GalleryOptions>(&parsed);
    qputenv("QT_SCALE_FACTOR", QByteArray::number(options ? options->scale : 1));
}

CommandOutcome inspectGallery(const QStringList &arguments)
{
    auto parsed = parse(arguments);
    if (auto *wrong = std::get_if<WrongArguments>(&parsed))
        return *wrong;
    const GalleryOptions options = std::get<GalleryOptions>(std::move(parsed));
    for (const QString &name : options.only) {
        if (std::none_of(std::begin(sheets), std::end(sheets), [&](const Sheet &sheet) { return name == sheet.name; }))
            return WrongArguments{QStringLiteral("--sheet %1 names no sheet").arg(name)};
    }
    if (!QDir().mkpath(options.folder)) {
        err() << "quillmoss-inspect: cannot make the folder " << options.folder << '\n';
        return 1;
    }

    if (!options.catalogues.isNull()) {
        const QStringList asTheProgramIsGiven{QCoreApplication::applicationFilePath(), QStringLiteral("--catalogues"),
                                              options.catalogues};
        if (const std::optional<QString> problem = addCatalogues(asTheProgramIsGiven))
            return WrongArguments{*problem};
    }

    // The gallery's own settings, in English (or the language asked for) whatever the machine speaks.
    QTemporaryDir preferences;
    if (!preferences.isValid()) {
        err() << "quillmoss-inspect: no temporary folder for the gallery's settings\n";
        return 1;
    }
    const auto defaults = PlistUserDefaults::open(preferences.path(), UserDefaults::standardDomain());
    const auto global = PlistUserDefaults::openGlobal(preferences.path());
    defaults->setString(QStringLiteral("appLanguage"), options.language);
    setSampleLanguage(options.language);
    defaults->setString(QStringLiteral("appTheme"), options.theme);
    AppTranslator translator(*defaults, *global);
    QCoreApplication::installTranslator(&translator);
    registerBundledFonts();
    Foundation foundation(*defaults, translator, nullptr);

    QQmlEngine engine;
    foundation.attach(engine);
    engine.setOutputWarningsToStandardError(false);
    QList<QQmlError> problems;
    qsizetype reported = 0;
    QObject::connect(&engine, &QQmlEngine::warnings, [&](const QList<QQmlError> &list) { problems += list; });

    showGalleryDataCopies(DataProgress::shared());
    QJsonArray files;
    // The sample Macs behind the window and the pages live to the end of the run: their work
    // off the main thread may still come back while a later sheet turns the event loop.
    std::unique_ptr<GalleryWindow> mainWindow;
    std::vector<std::unique_ptr<GalleryInventory>> inventories;
    std::unique_ptr<GalleryUpdatesTable> updatesTable;
    std::unique_ptr<GalleryHeroes> heroes;
    std::unique_ptr<GalleryUpdates> updates;
    std::unique_ptr<GalleryTools> tools;
    std::unique_ptr<GalleryHistory> history;
    std::unique_ptr<GalleryDialogs> dialogs;
    std::unique_ptr<GalleryBackups> backups;
    std::unique_ptr<GalleryMenuBar> menuBar;
    std::unique_ptr<GallerySettings> settings;
    std::unique_ptr<GallerySettingsGeneral> settingsGeneral;
    std::unique_ptr<GalleryReport> report;
    // Each sample Mac lives to the end of the run: its scan leaves work behind that finishes later.
    std::vector<std::unique_ptr<GalleryDetail>> details;
    std::unique_ptr<GalleryDataReview> dataReview;
    std::unique_ptr<GallerySettings> settingsUpdates;
    std::unique_ptr<GallerySettings> settingsMoving;
    for (const Sheet &sheet : sheets) {
        if (!options.only.isEmpty() && !options.only.contains(QLatin1String(sheet.name)))
            continue;
        QQmlComponent component(&engine, QUrl(QString::fromLatin1(sheet.source)));
        // Qt 6.4 crashes making an object of a component that failed to load.
        if (!component.isReady()) {
            problems += component.errors();
            break;
        }
        std::unique_ptr<GallerySelfUpdate> selfUpdate;
        QVariantMap initial;
        if (sheet.takesSamples)
            initial = samples(preferences.path());
        if (sheet.takesProgress)
            initial.insert(QStringLiteral("progress"), QVariant::fromValue<QObject *>(&DataProgress::shared()));
        if (sheet.takesSelfUpdate) {
            selfUpdate = std::make_unique<GallerySelfUpdate>(preferences.path() + QStringLiteral("/self-update"));
            initial.insert(QStringLiteral("windows"), selfUpdate->windows());
        }
        if (sheet.takesWindow) {
            mainWindow = std::make_unique<GalleryWindow>();
            if (!mainWindow->context())
                return 1;
            initial.insert(QStringLiteral("context"), QVariant::fromValue<QObject *>(mainWindow->context()));
        }
        std::unique_ptr<GalleryShortcuts> shortcuts;
        if (sheet.takesShortcuts) {
            shortcuts = std::make_unique<GalleryShortcuts>();
            if (!shortcuts->isReady())
                return 1;
            initial.insert(QStringLiteral("gallery"), QVariant::fromValue<QObject *>(shortcuts.get()));
        }
        std::unique_ptr<GalleryChrome> chrome;
        if (sheet.takesChrome) {
            chrome = std::make_unique<GalleryChrome>();
            if (chrome->parts().isEmpty())
                return 1;
            initial.insert(QStringLiteral("parts"), chrome->parts());
        }
        std::unique_ptr<GalleryShell> shell;
        if (sheet.takesShell) {
            shell = std::make_unique<GalleryShell>(*defaults, preferences.path());
            initial.insert(shell->initial());
        }
        std::unique_ptr<GalleryWhatsNew> whatsNew;
        if (sheet.takesWhatsNew) {
            whatsNew = std::make_unique<GalleryWhatsNew>();
            if (!whatsNew->presenter())
                return 1;
            initial.insert(QStringLiteral("presenter"), QVariant::fromValue<QObject *>(whatsNew->presenter()));
        }
        if (sheet.takesUpdatesTable) {
            updatesTable = std::make_unique<GalleryUpdatesTable>(foundation);
            if (!updatesTable->presenter())
                return 1;
            initial.insert(QStringLiteral("presenter"), QVariant::fromValue<QObject *>(updatesTable->presenter()));
        }
        if (sheet.takesHeroes) {
            heroes = std::make_unique<GalleryHeroes>();
            if (heroes->initial().isEmpty())
                return 1;
            initial.insert(heroes->initial());
        }
        if (sheet.takesUpdates) {
            updates = std::make_unique<GalleryUpdates>(foundation);
            if (!updates->page())
                return 1;
            initial.insert(QStringLiteral("page"), QVariant::fromValue<QObject *>(updates->page()));
            initial.insert(QStringLiteral("toast"), QVariant::fromValue<QObject *>(updates->toast()));
            initial.insert(QStringLiteral("table"), QVariant::fromValue<QObject *>(updates->table()));
            initial.insert(QStringLiteral("quietPage"), QVariant::fromValue<QObject *>(updates->quietPage()));
            initial.insert(QStringLiteral("scanningPage"), QVariant::fromValue<QObject *>(updates->scanningPage()));
        }
        if (sheet.takesInventory || sheet.takesSetAside) {
            GalleryInventory *inventory =
                inventories.emplace_back(std::make_unique<GalleryInventory>(sheet.takesSetAside)).get();
            if (!inventory->list())
                return 1;
            if (sheet.takesSetAside) {
                initial.insert(QStringLiteral("page"), QVariant::fromValue<QObject *>(inventory->ignored()));
            } else {
                initial.insert(QStringLiteral("list"), QVariant::fromValue<QObject *>(inventory->list()));
                initial.insert(QStringLiteral("page"), QVariant::fromValue<QObject *>(inventory->page()));
            }
        }
        if (sheet.takesTools) {
            tools = std::make_unique<GalleryTools>(foundation);
            if (!tools->presenter())
                return 1;
            initial.insert(QStringLiteral("presenter"), QVariant::fromValue<QObject *>(tools->presenter()));
            if (sheet.strip)
                initial.insert(QStringLiteral("turns"), QVariant::fromValue<QObject *>(tools->npmOff()));
        }
        if (sheet.takesHistory) {
            history = std::make_unique<GalleryHistory>();
            if (!history->page())
                return 1;
            initial.insert(QStringLiteral("page"), QVariant::fromValue<QObject *>(history->page()));
            initial.insert(QStringLiteral("searched"), QVariant::fromValue<QObject *>(history->searched()));
        }
        if (sheet.takesDialogs) {
            dialogs = std::make_unique<GalleryDialogs>(*defaults, *global);
            initial.insert(dialogs->initial());
        }
        if (sheet.takesBackups) {
            backups = std::make_unique<GalleryBackups>(sheet.backupsKind);
            if (!backups->page())
                return 1;
            initial.insert(QStringLiteral("page"), QVariant::fromValue<QObject *>(backups->page()));
            initial.insert(QStringLiteral("searched"), QVariant::fromValue<QObject *>(backups->searched()));
        }
        if (sheet.takesMenuBar) {
            menuBar = std::make_unique<GalleryMenuBar>();
            if (menuBar->initial().isEmpty())
                return 1;
            initial.insert(menuBar->initial());
            if (sheet.strip)
                initial.insert(QStringLiteral("turns"), QVariant::fromValue<QObject *>(menuBar->turns()));
        }
        if (sheet.takesSettings) {
            settings = std::make_unique<GallerySettings>();
            if (settings->views().isEmpty())
                return 1;
            initial.insert(QStringLiteral("views"), settings->views());
        }
        if (sheet.takesSettingsGeneral) {
            settingsGeneral = std::make_unique<GallerySettingsGeneral>();
            if (settingsGeneral->views().isEmpty())
                return 1;
            initial.insert(QStringLiteral("views"), settingsGeneral->views());
        }
        if (sheet.takesDetail) {
            const auto &detail =
                details.emplace_back(std::make_unique<GalleryDetail>(sheet.detailIsCurrent, sheet.detailActions));
            if (!detail->presenter())
                return 1;
            initial.insert(QStringLiteral("presenter"), QVariant::fromValue<QObject *>(detail->presenter()));
            if (detail->actions())
                initial.insert(QStringLiteral("actions"), QVariant::fromValue<QObject *>(detail->actions()));
        }
        if (sheet.takesReport || sheet.takesSupport) {
            if (!report)
                report = std::make_unique<GalleryReport>();
            if (!report->isReady())
                return 1;
            initial.insert(sheet.takesReport ? report->reportInitial() : report->supportInitial());
        }
        if (sheet.takesDataReview) {
            dataReview = std::make_unique<GalleryDataReview>();
            if (dataReview->initial().isEmpty())
                return 1;
            initial.insert(dataReview->initial());
        }
        if (sheet.takesSettingsUpdates) {
            settingsUpdates = std::make_unique<GallerySettings>(GallerySettings::Kind::updates);
            settingsMoving = std::make_unique<GallerySettings>(GallerySettings::Kind::moving);
            if (settingsUpdates->views().isEmpty() || settingsMoving->views().isEmpty())
                return 1;
            initial.insert(QStringLiteral("views"), settingsUpdates->views() + settingsMoving->views());
        }
        std::unique_ptr<GalleryMove> move;
        if (sheet.takesMove) {
            move = std::make_unique<GalleryMove>();
            if (!move->isReady())
                return 1;
            initial.insert(move->initial());
        }
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.createWithInitialProperties(initial)));
        if (!item) {
            problems += component.errors();
            break;
        }
        QQuickWindow window;
        item->setParentItem(window.contentItem());
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            foundation.appearance().apply(appearance);
            window.resize(int(item->width()), int(item->height()));
            window.show();
            waitUntilReady(*item);
            // A sheet may grow while it gets ready.
            window.resize(int(item->width()), int(item->height()));
            const QString path = QDir(options.folder)
                                     .filePath(QStringLiteral("%1-%2.png")
                                                   .arg(QString::fromLatin1(sheet.name),
                                                        appearance == Appearance::dark ? u"dark" : u"light"));
            const QImage picture = sheet.strip ? drawStrip(window, *item, foundation.motion()) : window.grabWindow();
            if (!picture.save(path, "PNG")) {
                err() << "quillmoss-inspect: cannot write " << path << '\n';
                return 1;
            }
            files.append(path);
        }
        if (options.texts) {
            QJsonArray texts;
            collectTexts(*window.contentItem(), texts);
            const QString path =
                QDir(options.folder).filePath(QStringLiteral("%1-texts.json").arg(QString::fromLatin1(sheet.name)));
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(QJsonDocument(QJsonObject{{"sheet", QString::fromLatin1(sheet.name)}, {"texts", texts}})
                                  .toJson(QJsonDocument::Indented))
                       < 0
                || !file.commit()) {
                err() << "quillmoss-inspect: cannot write " << path << '\n';
                return 1;
            }
            files.append(path);
        }
        item.reset();
        // The views hand items they let go of to deleteLater(), which no event loop here runs:
        // left to the application's end, they would be torn down after the fonts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Name the sheet that drew with problems, so they can be found.
        for (; reported < problems.size(); ++reported)
            problems[reported].setDescription(
                QStringLiteral("[%1] %2").arg(QString::fromLatin1(sheet.name), problems[reported].description()));
    }
    QCoreApplication::removeTranslator(&translator);
    if (!problems.isEmpty()) {
        for (const QQmlError &problem : std::as_const(problems))
            err() << "quillmoss-inspect: " << problem.toString() << '\n';
        return 1;
    }

    QTextStream(stdout) << QJsonDocument(
                               QJsonObject{{"files", files}, {"theme", options.theme}, {"scale", options.scale}})
                               .toJson(QJsonDocument::Indented);
    return 0;
}
