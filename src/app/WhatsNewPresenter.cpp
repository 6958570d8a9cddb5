/*
 * Supplies the sheet's translated texts and rows, and holds the sharing choice while the sheet is
 * up. `m_share` is the choice on show, and `m_answered` says whether it counts as the user's
 * answer. appear() loads the first, toggleShare() and gotIt() set the second, and disappear()
 * writes to the model only when it is set. The presenter closes nothing itself: it emits
 * dismissRequested and leaves the window to its listener.
 */
#include "app/WhatsNewPresenter.h"

#include "app/MenuPeekPresenter.h"
#include "app/WhatsNewView.h"
#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillmoss {

namespace {

constexpr int tallestSheet = 720;
constexpr int screenMargin = 80;

QString localized(const char *key)
{
    return QCoreApplication::translate("Quillmoss", key);
}

// The temporary UTF-8 bytes live until the call returns, which is long enough for the lookup. A
// key without a translation comes back as it is.
QString localized(const QString &key)
{
    return localized(key.toUtf8().constData());
}

// The macro only marks the texts for the catalogue. They stay English keys here until steps()
// looks them up.
const char *const showcaseSteps[] = {
    QT_TRANSLATE_NOOP("Quillmoss", "The menu bar lists every update. Start one, stop one or update them all without "
                                   "opening the window."),
    QT_TRANSLATE_NOOP("Quillmoss", "Autopilot has its own switch there. Pause it for an hour, until tomorrow or until "
                                   "you resume, there or in Settings."),
    QT_TRANSLATE_NOOP("Quillmoss", "Turn off Show in Dock and Quillmoss stays in the menu bar only. Quit from the Dock "
                                   "keeps it there too."),
    QT_TRANSLATE_NOOP("Quillmoss", "Apps built with Tauri, like Yaak and How to Convert, now update and are checked "
                                   "against their developer’s signature. So do GitHub apps that tag every release "
                                   "alpha, like Nuvio."),
};

WhatsNewEntry shown(const WhatsNewItem &item)
{
    return {item.symbol, localized(item.title), localized(item.detail),
            item.badge ? localized(*item.badge) : QString()};
}

} // namespace

WhatsNewPresenter::WhatsNewPresenter(Stores stores, QObject *parent)
    : QObject(parent)
    , m_stores(std::move(stores))
    , m_peek(new MenuPeekPresenter(m_stores.model, this))
{
    // Nothing fills the models again, so their rows keep the language in force when the presenter
    // is made.
    m_stepModel.setRows(steps());
    m_gridRowModel.setRows(gridRows());
}

WhatsNewPresenter::~WhatsNewPresenter() = default;

QList<WhatsNewItem> WhatsNewPresenter::editionItems()
{
    return {
        {QStringLiteral("menubar.rectangle"), QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "A quieter menu bar")),
         QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Installing shows one slim line, and waiting updates just say "
                                                       "“queued”.")),
         std::nullopt},
        {QStringLiteral("list.bullet"), QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "A calmer Updates list")),
         QStringLiteral(QT_TRANSLATE_NOOP("Quillmoss", "Each row says where its update comes from. A size the "
                                                       "developer doesn’t publish says so.")),
         std::nullopt},
    };
}

QString WhatsNewPresenter::builtWebsiteRoot()
{
    return QStringLiteral(QUILLMOSS_WEBSITE_ROOT);
}

// A visible height of 700 gives 620, while 900 gives 720 because 820 exceeds the cap.
int WhatsNewPresenter::sheetHeightFor(std::optional<int> visibleHeight)
{
    return visibleHeight ? std::min(*visibleHeight - screenMargin, tallestSheet) : tallestSheet;
}

std::optional<QUrl> WhatsNewPresenter::windowsLink(const QString &root)
{
    QUrl url(root, QUrl::StrictMode);
    // Strict parsing still accepts an address without a host, hence the separate test.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    // Replaces a fragment that `root` may already carry.
    url.setFragment(QStringLiteral("windows"));
    return url;
}

// A count of 5 gives 0, 2 and 4; a count of 0 gives no rows.
QList<int> WhatsNewPresenter::rowStarts(qsizetype count)
{
    QList<int> starts;
    for (int i = 0; i < count; i += 2)
        starts.append(i);
    return starts;
}

QString WhatsNewPresenter::kicker() const
{
    // The edition goes in after the lookup, so each translation has to keep the %1.
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "What’s new in %1")).arg(WhatsNewView::edition);
}

QString WhatsNewPresenter::headline() const
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Update from the menu bar."));
}

QString WhatsNewPresenter::subheadline() const
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Plus fixes from your reports."));
}

QList<WhatsNewStep> WhatsNewPresenter::steps() const
{
    QList<WhatsNewStep> steps;
    int number = 1;
    // Padding to two digits makes the first number "01". The order of the array is the order of
    // the steps.
    for (const char *step : showcaseSteps)
        steps.append({QString::asprintf("%02d", number++), localized(step)});
    return steps;
}

QList<WhatsNewGridRow> WhatsNewPresenter::gridRows() const
{
    const QList<WhatsNewItem> &items = m_stores.items;
    QList<WhatsNewGridRow> rows;
    for (const int i : rowStarts(items.size())) {
        // With three items the row starting at 2 has no partner, as 3 < 3 is false; it gets an
        // empty entry and `hasSecond` stays false.
        const bool hasSecond = i + 1 < items.size();
        rows.append({i, shown(items.at(i)), hasSecond ? shown(items.at(i + 1)) : WhatsNewEntry(), hasSecond});
    }
    return rows;
}

QString WhatsNewPresenter::moreNote() const
{
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Settings has a cleaner window, and the Updates page says how "
                                                    "many apps can update."));
}

int WhatsNewPresenter::sheetHeight() const
{
    // The function may be unset as well as answer none; both lead to the full 720.
    return sheetHeightFor(m_stores.screenHeight ? m_stores.screenHeight() : std::nullopt);
}

QString WhatsNewPresenter::windowsHint() const
{
    const std::optional<QUrl> link = windowsLink(m_stores.websiteRoot);
    return link ? localized(QT_TRANSLATE_NOOP("Quillmoss", "Opens ")) + link->host() : QString();
}

MenuPeekPresenter *WhatsNewPresenter::peek() const
{
    return m_peek;
}

void WhatsNewPresenter::appear()
{
    // A repeated call must not overwrite a choice the user has already toggled.
    if (m_share)
        return;
    const QuillmossModel &model = m_stores.model;
    // A stored value counts only if the user was asked before; otherwise the box starts ticked.
    m_share = model.resultSharingAsked() ? model.shareUpdateResults() : true;
    Q_EMIT shareChanged();
}

void WhatsNewPresenter::disappear()
{
    if (!m_answered)
        return;
    // Cleared before storing, so a second call writes nothing until the user answers again.
    m_answered = false;
    m_stores.model.setShareUpdateResults(share());
    m_stores.model.setResultSharingAsked(true);
}

void WhatsNewPresenter::toggleShare()
{
    // Starts from the shown value, so a toggle before appear() turns the default true into false.
    m_share = !share();
    m_answered = true;
    Q_EMIT shareChanged();
}

void WhatsNewPresenter::gotIt()
{
    // Must come before the dismissal: closing the window runs disappear() while the signal is
    // still being handled, and an answer marked later would not be stored.
    m_answered = true;
    markSeenAndDismiss();
}

void WhatsNewPresenter::markSeenAndDismiss()
{
    WhatsNewView::markSeen(m_stores.defaults);
    Q_EMIT dismissRequested();
}

void WhatsNewPresenter::dismiss()
{
    Q_EMIT dismissRequested();
}

void WhatsNewPresenter::openWindowsLink()
{
    const std::optional<QUrl> link = windowsLink(m_stores.websiteRoot);
    if (!link || !m_stores.urls)
        return;
    // The task captures the opener and the address, not the presenter, as the sheet may close
    // before the opening finishes.
    TaskHandle::start(
        [urls = m_stores.urls, url = *link](CancelToken) -> QCoro::Task<void> { co_await urls->open(url); });
}

} // namespace quillmoss
