// The import sheet's texts and rows.
#include "ui/move/MoveImportPresenter.h"

#include "records/AppLanguage.h"
#include "records/SkeletonDateText.h"

#include <QTimeZone>

namespace quillmoss {

namespace {

// Without a count, -1 goes through as `n`. Only the keys with a %n placeholder are given a real
// count.
QString translated(const char *key, int n = -1)
{
    return localizedInAppLanguage(key, n);
}

// A missing state and a waiting one both give an empty mark, so a row stays unmarked until its
// install begins. The return after the switch covers a value outside the enumerators.
QString markOf(const std::optional<MoveCenter::ItemState> &state)
{
    using Kind = MoveCenter::ItemState::Kind;
    if (!state)
        return {};
    switch (state->kind) {
    case Kind::waiting:
        return {};
    case Kind::installing:
        return QStringLiteral("installing");
    case Kind::installed:
        return QStringLiteral("installed");
    case Kind::failed:
        return QStringLiteral("failed");
    }
    return {};
}

// The reference points into `tools`, so the caller edits its own lists through it and must keep
// them alive. The uv case leaves the switch for the last return, which gives every path a list.
QStringList &namesOf(MoveFile::Tools &tools, ToolManagerID manager)
{
    switch (manager) {
    case ToolManagerID::homebrew:
        return tools.homebrew;
    case ToolManagerID::npm:
        return tools.npm;
    case ToolManagerID::pnpm:
        return tools.pnpm;
    case ToolManagerID::uv:
        break;
    }
    return tools.uv;
}

qsizetype toolCount(const MoveFile::Tools &tools)
{
    return tools.homebrew.size() + tools.npm.size() + tools.pnpm.size() + tools.uv.size();
}

} // namespace

// Apps that can be installed win over those to fetch by hand: 2 and 5 give a headline about 2 apps
// to install, 0 and 5 one about 5 to get yourself. One app has a text of its own in both cases.
QString MoveImportPresenter::headline(int installable, int getYourself)
{
    if (installable == 1)
        return translated("1 app to install");
    if (installable > 1)
        return translated("%n apps to install", installable);
    if (getYourself == 1)
        return translated("1 app to get yourself");
    if (getYourself > 1)
        return translated("%n apps to get yourself", getYourself);
    return translated("Your apps are all here");
}

// The finished cases come first, so `current` counts only while the run goes on. A finished run
// with no failures and a total of 0 says just "Done.", as there is no number of apps to report.
QString MoveImportPresenter::statusText(int failed, int finished, int total, const MoveFile::App *current,
                                        bool isFinished, bool toolsInstalling)
{
    if (isFinished && failed == 0 && total == 0)
        return translated("Done.");
    if (isFinished && failed == 0)
        return translated("All %1 installed.").arg(total);
    // `finished` is taken to include the failed apps: 5 finished with 2 failed reads as 3
    // installed and 2 that couldn't be.
    if (isFinished)
        return translated("%1 installed, %2 couldn’t be installed.").arg(finished - failed).arg(failed);
    if (!current && toolsInstalling)
        return translated("Installing command-line tools");
    if (!current)
        return translated("Finishing up");
    // The app being installed is not yet among the finished, hence the 1 added: with 2 of 5
    // finished, the text says 3 of 5.
    return translated("Installing %1, %2 of %3").arg(current->name).arg(finished + 1).arg(total);
}

QString MoveImportPresenter::toolsDetail(const MoveFile::Tools &usable, const MoveFile::Tools &missing, bool isChecking)
{
    if (isChecking)
        return translated("Checking which are already here…");
    if (missing.isEmpty())
        return translated("All %1 are already on this Mac.").arg(toolCount(usable));
    // Names are joined by manager in this fixed order and only the first four are shown. Six
    // missing tools give four names and an ellipsis, while the number in the sentence is still 6.
    const QStringList names = missing.homebrew + missing.npm + missing.pnpm + missing.uv;
    QString shown = names.mid(0, 4).join(QStringLiteral(", "));
    if (names.size() > 4)
        shown += QStringLiteral(", …");
    return translated("%1 missing: %2. Tools already here are left as they are.").arg(names.size()).arg(shown);
}

QString MoveImportPresenter::headline() const
{
    // The App Store and download groups count as one here, since the user has to fetch the apps of
    // both.
    const int getYourself = int(group(Group::appStore).size() + group(Group::downloadYourself).size());
    return headline(int(group(Group::canInstall).size()), getYourself);
}

QString MoveImportPresenter::savedLine() const
{
    // The pending file is optional and must be checked before it is read below.
    if (!m_move->pending())
        return {};
    const MoveFile &file = *m_move->pending();
    const QString date = formatBySkeleton(file.createdAt.toDateTime(), u"yMMMd", locale(), QTimeZone::systemTimeZone());
    return translated("Saved %1. %2 of its %3 apps are already here.")
        .arg(date)
        .arg(group(Group::alreadyHere).size())
        .arg(file.apps.size());
}

QString MoveImportPresenter::statusText() const
{
    const Counts c = counts();
    return statusText(c.failed, c.finished, c.total, c.current, m_move->isFinished(),
                      m_move->toolsState().kind == MoveCenter::ItemState::Kind::installing);
}

QString MoveImportPresenter::statusMark() const
{
    // The mark waits for the end of the run, so a failure midway doesn't show here yet. After
    // that, one failed app is enough for "failed".
    if (!m_move->isFinished())
        return {};
    return counts().failed > 0 ? QStringLiteral("failed") : QStringLiteral("done");
}

// Only the translated name is put in capitals, by the rules of the app language's locale; the
// count is added afterwards. `name` must be a translation key, which the callers mark with
// QT_TRANSLATE_NOOP so that it is collected for translation.
QString MoveImportPresenter::groupTitle(const char *name, qsizetype count) const
{
    return locale().toUpper(translated(name)) + QStringLiteral(" (%1)").arg(count);
}

QString MoveImportPresenter::installTitle() const
{
    return groupTitle(QT_TRANSLATE_NOOP("Quillmoss", "Quillmoss can install"), group(Group::canInstall).size());
}

QString MoveImportPresenter::appStoreTitle() const
{
    return groupTitle(QT_TRANSLATE_NOOP("Quillmoss", "From the App Store"), group(Group::appStore).size());
}

QString MoveImportPresenter::downloadTitle() const
{
    return groupTitle(QT_TRANSLATE_NOOP("Quillmoss", "Download yourself"), group(Group::downloadYourself).size());
}

QString MoveImportPresenter::toolsDetail() const
{
    if (!m_move->pending())
        return {};
    // This is a copy, because the refused names are taken out of it and the pending file must keep
    // its full lists. With 5 tools in the file and 1 refused, the detail can speak of 4 at most.
    MoveFile::Tools usable = m_move->pending()->tools;
    // Each refusal takes out one entry from its own manager's list, so the same name under another
    // manager stays.
    for (const MoveToolNames::Refused &refused : m_move->refusedTools())
        namesOf(usable, refused.manager).removeOne(refused.name);
    // Every tool refused: the refusals under the row say all there is.
    if (usable.isEmpty() && !m_move->refusedTools().isEmpty() && !m_move->isCheckingTools())
        return {};
    return toolsDetail(usable, m_move->missingTools(), m_move->isCheckingTools());
}

QString MoveImportPresenter::refusalText(MoveToolNames::Refusal reason)
{
    switch (reason) {
    case MoveToolNames::Refusal::notAPackageName:
        break;
    case MoveToolNames::Refusal::tapNotAdded:
        return translated(QT_TRANSLATE_NOOP("Quillmoss", "Its tap isn’t on this Mac"));
    }
    return translated(QT_TRANSLATE_NOOP("Quillmoss", "Not a package name"));
}

QList<MoveRefusedTool> MoveImportPresenter::refusedTools() const
{
    QList<MoveRefusedTool> rows;
    if (!m_move->pending())
        return rows;
    for (const MoveToolNames::Refused &refused : m_move->refusedTools())
        rows.append(
            {.name = refused.name, .manager = displayName(refused.manager), .reason = refusalText(refused.reason)});
    return rows;
}

QString MoveImportPresenter::toolsFailure() const
{
    const MoveCenter::ItemState &state = m_move->toolsState();
    return state.kind == MoveCenter::ItemState::Kind::failed ? state.failure : QString();
}

QString MoveImportPresenter::toolsMark() const
{
    return markOf(m_move->toolsState());
}

QString MoveImportPresenter::alreadyHereTitle() const
{
    return translated("Already on this Mac (%1)").arg(group(Group::alreadyHere).size());
}

QString MoveImportPresenter::alreadyHereNames() const
{
    QStringList names;
    for (const int i : group(Group::alreadyHere))
        names.append(apps().at(i).name);
    return locale().createSeparatedList(names);
}

QString MoveImportPresenter::footerNote() const
{
    // The note about closing the sheet holds only during a run; before and after it, the one about
    // paid apps shows.
    return m_move->isRunning() ? translated("Installs keep going if you close this.")
                               : translated("Paid apps may ask you to sign in or enter your license again.");
}

QString MoveImportPresenter::buttonTitle() const
{
    // Finished is asked before running, so an ended import reads "Done" whatever the running flag
    // says.
    if (m_move->isFinished())
        return translated("Done");
    if (m_move->isRunning())
        return translated("Run in Background");
    // With no app ticked the button still has work to offer, so it reads "Apply" instead of naming
    // 0 apps.
    const int selected = selectedInstallable();
    return selected > 0 ? translated("Install %n apps", selected) : translated("Apply");
}

// The rows.

MoveImportApp MoveImportPresenter::rowOf(int index, bool installed) const
{
    // `index` must be a valid position in the file's apps and `m_icons` must already be set, as
    // neither is checked here. The row carries only whether there is an image; iconImage() makes
    // the same choice again to deliver it.
    const MoveFile::App &app = apps().at(index);
    const MoveIcons::Choice choice = m_icons->choose(app, installed);
    return {.index = index, .name = app.name, .iconPath = choice.bundlePath, .hasIcon = !choice.image.isNull()};
}

QImage MoveImportPresenter::iconImage(int index) const
{
    const MoveFile::App *app = appAt(index);
    if (!app)
        return {};
    // This must match what the row was built with. installRows() passes the installed state to
    // rowOf(), while the other two groups always pass false, so the route has to be canInstall as
    // well. Otherwise the row and its image could come from different choices.
    const std::optional<MoveCenter::ItemState> state = stateOf(*app);
    const bool installed = state && state->kind == MoveCenter::ItemState::Kind::installed
                           && MoveFile::App::route(*app, m_move->installedIDs()) == MoveFile::App::Route::canInstall;
    return m_icons->choose(*app, installed).image;
}

QList<MoveImportApp> MoveImportPresenter::installRows() const
{
    QList<MoveImportApp> rows;
    for (const int i : group(Group::canInstall)) {
        const MoveFile::App &app = apps().at(i);
        const std::optional<MoveCenter::ItemState> state = stateOf(app);
        MoveImportApp row = rowOf(i, state && state->kind == MoveCenter::ItemState::Kind::installed);
        // Homebrew is named only when the app has a token and this Mac has Homebrew; if either is
        // lacking, the row names the app's own updates.
        row.route =
            app.homebrewToken && m_move->hasHomebrew() ? QStringLiteral("Homebrew") : translated("its own updates");
        // The choice is looked up by bundle ID, not by position, so two rows with the same ID are
        // ticked and cleared together.
        row.checked = m_move->selected().contains(app.bundleID);
        row.locked = m_move->isRunning();
        row.mark = markOf(state);
        // A "failed" mark comes only from a state that exists, so `state` can be read here without
        // another check.
        row.failure = row.mark == QLatin1String("failed") ? state->failure : QString();
        rows.append(row);
    }
    return rows;
}

QList<MoveImportApp> MoveImportPresenter::appStoreRows() const
{
    QList<MoveImportApp> rows;
    for (const int i : group(Group::appStore)) {
        MoveImportApp row = rowOf(i, false);
        row.detail = translated("App Store");
        row.action = QStringLiteral("store");
        rows.append(row);
    }
    return rows;
}

QList<MoveImportApp> MoveImportPresenter::downloadRows() const
{
    QList<MoveImportApp> rows;
    for (const int i : group(Group::downloadYourself)) {
        const MoveFile::App &app = apps().at(i);
        // A page that is absent or that isOpenablePage() turns down is treated alike: the row says
        // there is no link and gets no action.
        const bool openable = app.webPage && isOpenablePage(*app.webPage);
        MoveImportApp row = rowOf(i, false);
        // Only the host is shown, without the path, and in its encoded ASCII form if it has other
        // letters.
        row.detail = openable ? app.webPage->host(QUrl::FullyEncoded) : translated("No download link");
        row.action = openable ? QStringLiteral("page") : QString();
        rows.append(row);
    }
    return rows;
}

} // namespace quillmoss
