/*
 * Recomputes what the pill shows and tells QML which part of it moved. Signals from the window and
 * the model all run into refresh, which takes a fresh Face, compares it with the one kept in
 * m_face and emits one signal for each group that differs. The getters read the window and the
 * model directly, so m_face serves only the comparison. start has to run once the window and the
 * model are set, as it connects to both. The action slots write to the window, the model or the
 * defaults, and the pill follows through the same signals.
 */
#include "ui/window/StatusLinePresenter.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "ui/foundation/AppShell.h"

#include <QCoreApplication>
#include <QLocale>

#include <utility>

namespace quillmoss {

StatusLinePresenter::StatusLinePresenter(QObject *parent)
    : QmlPresenter(parent)
{}

StatusLinePresenter::StatusLinePresenter(SheetViewPresenter &window, QuillmossModel &model, UserDefaults &defaults,
                                         std::function<void()> openSettings, QObject *parent)
    : QmlPresenter(parent)
    , m_window(&window)
    , m_model(&model)
    , m_defaults(&defaults)
    , m_openSettings(std::move(openSettings))
{
    // Called last, since start connects to the window and the model set above. m_shell is still
    // null on this path, so the openSettings passed in is kept.
    startNow();
}

void StatusLinePresenter::start()
{
    // A shell replaces whatever callback was there. The lambda copies the pointer, so the shell
    // must live as long as openScanSettings can be called.
    if (m_shell)
        m_openSettings = [shell = m_shell] { shell->openSettings(); };
    // One slot is enough for every input, because refresh finds out for itself which values moved.
    // The signals in one list must share one type, which the loop deduces from the braces.
    for (const auto input : {&SheetViewPresenter::tabChanged, &SheetViewPresenter::ignoreSelectionChanged,
                             &SheetViewPresenter::pageAreaChanged})
        connect(m_window, input, this, &StatusLinePresenter::refresh);
    for (const auto input :
         {&QuillmossModel::phaseChanged, &QuillmossModel::isBusyChanged, &QuillmossModel::jobsChanged,
          &QuillmossModel::summaryChanged, &QuillmossModel::recordsChanged, &QuillmossModel::ignoredIDsChanged,
          &QuillmossModel::scanIntervalChanged})
        connect(m_model, input, this, &StatusLinePresenter::refresh);
    // The starting point for the first comparison. Without it, the first refresh would compare
    // with an empty Face and announce values that had not changed.
    m_face = face();
}

StatusLinePresenter::Face StatusLinePresenter::face() const
{
    // A value must sit in the group whose signal its property names, or QML would keep showing the
    // old one.
    return {.shown = shown(),
            .selection = {selecting(), selectedText(), stopIgnoringTitle(), ignoreTitle()},
            .scan = {scannedText(), appsActive(), scanText()},
            .hasButton = hasButton()};
}

void StatusLinePresenter::refresh()
{
    const Face next = face();
    // The new face is stored before any signal goes out, so a handler that leads back here
    // compares with the new values and does not announce them twice.
    const Face last = std::exchange(m_face, next);
    if (next.shown != last.shown)
        Q_EMIT shownChanged();
    if (next.selection != last.selection)
        Q_EMIT selectionChanged();
    if (next.scan != last.scan)
        Q_EMIT scanChanged();
    // Both paddings and the corner radius follow from hasButton alone, so this one flag stands for
    // the whole shape.
    if (next.hasButton != last.hasButton)
        Q_EMIT shapeChanged();
}

bool StatusLinePresenter::shown() const
{
    return m_window->pillLayout().working;
}

bool StatusLinePresenter::selecting() const
{
    return !m_window->ignoreSelection().isEmpty();
}

QString StatusLinePresenter::selectedText() const
{
    return QCoreApplication::translate("Quillmoss", "%1 selected")
        .arg(m_model->appLocale().toString(static_cast<qlonglong>(m_window->ignoreSelection().size())));
}

QString StatusLinePresenter::scannedText() const
{
    const QLocale locale = m_model->appLocale();
    // Until there is a summary, the number of records stands in for the number scanned.
    const qint64 scanned = m_model->summary() ? m_model->summary()->totalScanned : m_model->records().size();
    // The count picks the form; the number itself is written in the app's locale.
    const QString apps = QCoreApplication::translate("Quillmoss", "%1 apps scanned", nullptr, int(scanned))
                             .arg(locale.toString(static_cast<qlonglong>(scanned)));
    // The ignored count follows the list itself, so it changes before the next scan does.
    const auto ignored = static_cast<qlonglong>(m_model->ignoredIDs().size());
    // With 120 scanned and 3 ignored the line reads "120 apps scanned · 3 ignored"; with none
    // ignored the second half is left out.
    if (ignored == 0)
        return apps;
    return apps + QStringLiteral(" \u00B7 ")
           + QCoreApplication::translate("Quillmoss", "%1 ignored").arg(locale.toString(ignored));
}

bool StatusLinePresenter::appsActive() const
{
    return m_window->tab() == SheetTab::Apps;
}

QString StatusLinePresenter::scanText() const
{
    // Installing comes before the interval: while the model is busy, the schedule is not
    // mentioned.
    if (m_model->isBusy())
        return QCoreApplication::translate("Quillmoss", "Installing updates");
    switch (m_model->scanInterval()) {
    case ScanInterval::hourly:
        return QCoreApplication::translate("Quillmoss", "Scanning every hour");
    case ScanInterval::sixHours:
        return QCoreApplication::translate("Quillmoss", "Scanning every 6 hours");
    case ScanInterval::daily:
        return QCoreApplication::translate("Quillmoss", "Scanning daily");
    case ScanInterval::manually:
        return QCoreApplication::translate("Quillmoss", "Scanning is off");
    }
    // Reached only by a value outside the four cases. Leaving out a default lets the compiler warn
    // when an interval is added.
    return {};
}

QString StatusLinePresenter::stopIgnoringTitle() const
{
    // Counts the same set that stopIgnoring acts on, so a set of 3 gives "Stop ignoring 3".
    const auto count = static_cast<qlonglong>(m_window->toRestore().size());
    if (count == 0)
        return {};
    return QCoreApplication::translate("Quillmoss", "Stop ignoring %1").arg(m_model->appLocale().toString(count));
}

QString StatusLinePresenter::ignoreTitle() const
{
    const auto count = static_cast<qlonglong>(m_window->toIgnore().size());
    if (count == 0)
        return {};
    return QCoreApplication::translate("Quillmoss", "Ignore %1").arg(m_model->appLocale().toString(count));
}

bool StatusLinePresenter::hasButton() const
{
    // Judged by the window's layout and not by the titles; either button is enough.
    const PillLayout layout = m_window->pillLayout();
    return layout.ignore > 0 || layout.restore > 0;
}

void StatusLinePresenter::showApps()
{
    m_window->setTab(SheetTab::Apps);
}

void StatusLinePresenter::clear()
{
    m_window->setIgnoreSelection({});
}

void StatusLinePresenter::stopIgnoring()
{
    // The set is held in a local copy, so whatever the model's change sets off cannot alter it
    // midway. An empty set skips the model, but the pick is dropped either way.
    if (const IdSet ids = m_window->toRestore(); !ids.isEmpty())
        m_model->removeIgnored(ids);
    clear();
}

void StatusLinePresenter::ignore()
{
    // The set is taken before the pick is cleared, as in stopIgnoring.
    if (const IdSet ids = m_window->toIgnore(); !ids.isEmpty())
        m_model->ignoreApps(ids);
    clear();
}

void StatusLinePresenter::openScanSettings()
{
    // Stored before the window opens, so the tab is already in place when Settings comes up.
    // Without a callback, storing it is all that happens.
    m_defaults->setString(QStringLiteral("settings.tab"), QStringLiteral("updates"));
    if (m_openSettings)
        m_openSettings();
}

} // namespace quillmoss
