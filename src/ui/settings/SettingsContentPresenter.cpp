/*
 * Answers the properties and presses of the appearance, shortcuts, updater, licence and footer
 * parts of the settings window, largely by forwarding to the model, the shortcut center and the
 * updater. Its services are either handed to the constructor or built in start() from the
 * properties QML set. Members that go through m_services don't check that it is filled, so on the
 * QML path they need start() to have run. Signals connected there make bindings read the getters
 * again.
 */
#include "ui/settings/SettingsContentPresenter.h"

#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "platform/UrlOpener.h"
#include "ui/foundation/UiLog.h"
#include "ui/settings/LicenseNotices.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/window/ShortcutAction.h"
#include "ui/window/ShortcutCenter.h"
#include "ui/window/ShortcutRowPresenter.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}

} // namespace

SettingsContentPresenter::SettingsContentPresenter(QObject *parent)
    : QmlPresenter(parent)
{}

SettingsContentPresenter::SettingsContentPresenter(Services services, QObject *parent)
    : QmlPresenter(parent)
    , m_services(std::move(services))
{
    startNow();
}

void SettingsContentPresenter::start()
{
    // Services given to the constructor are kept. Otherwise they are built here rather than at
    // construction, because QML sets the required properties only after the object exists.
    if (!m_services)
        m_services.emplace(servicesOfBlocks());
    // One row for each action, in the order of allCases(). This appends, so a second run would
    // double the rows, and the connections below as well.
    for (const ShortcutAction action : allCases<ShortcutAction>())
        m_rows.append(new ShortcutRowPresenter(action, m_services->shortcuts, m_services->beep, this));
    connect(&m_services->model, &QuillmossModel::appearanceChanged, this, &SettingsContentPresenter::appearanceChanged);
    // The version line contains the number of records, so it has to follow them.
    connect(&m_services->model, &QuillmossModel::recordsChanged, this, &SettingsContentPresenter::versionLineChanged);
    if (m_services->selfUpdate)
        connect(m_services->selfUpdate, &SelfUpdateControls::changed, this,
                &SettingsContentPresenter::selfUpdateChanged);
}

std::optional<QUrl> SettingsContentPresenter::websitePage(const QString &root, const QString &page)
{
    QString base = root;
    // Drops however many slashes end the root, so that exactly one stands between it and `page`. A
    // root of slashes alone becomes empty and is refused below.
    while (base.endsWith(u'/'))
        base.chop(1);
    // StrictMode makes a malformed address invalid, where the default mode would try to repair it.
    const QUrl url(base + u'/' + page, QUrl::StrictMode);
    if (base.isEmpty() || !url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

QString SettingsContentPresenter::appearance() const
{
    return rawValue(m_services->model.appearance());
}

// A text that names no Appearance case is ignored, and the current choice stays.
void SettingsContentPresenter::chooseAppearance(const QString &raw)
{
    if (const std::optional<Appearance> value = fromRawValue<Appearance>(raw))
        m_services->model.setAppearance(*value);
}

void SettingsContentPresenter::restoreDefaultShortcuts()
{
    ShortcutCenter &shortcuts = m_services->shortcuts;
    // The bindings are replaced before save(), so that the defaults are what gets stored.
    shortcuts.setBindings(ShortcutCenter::defaultBindings());
    shortcuts.save();
    shortcuts.showToast(localized(QT_TRANSLATE_NOOP("Quillmoss", "Shortcuts restored")));
}

// False without an updater; the pointer is tested before it is used.
bool SettingsContentPresenter::canCheck() const
{
    return m_services->selfUpdate && m_services->selfUpdate->canCheck();
}

bool SettingsContentPresenter::automaticallyChecks() const
{
    return m_services->selfUpdate && m_services->selfUpdate->automaticallyChecks();
}

// Emits even when `on` equals the current value, since nothing is compared here.
void SettingsContentPresenter::setAutomaticallyChecks(bool on)
{
    if (!m_services->selfUpdate)
        return;
    m_services->selfUpdate->setAutomaticallyChecks(on);
    // The framework keeps the flag and says nothing when it changes.
    Q_EMIT selfUpdateChanged();
}

// Having no updater and having one without a last-check date give the same text.
QString SettingsContentPresenter::lastCheckedText() const
{
    const std::optional<QDateTime> last =
        m_services->selfUpdate ? m_services->selfUpdate->lastCheckDate() : std::nullopt;
    if (!last)
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Not checked yet"));
    // The time of day alone, whichever day it was.
    const QString time = m_services->model.appLocale().toString(last->toLocalTime().time(), QLocale::ShortFormat);
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Last checked %1")).arg(time);
}

void SettingsContentPresenter::checkNow()
{
    // canCheck() is also the null check for the pointer used in the next line.
    if (canCheck())
        m_services->selfUpdate->checkNow();
}

void SettingsContentPresenter::openWebPage(const QString &page)
{
    const std::optional<QUrl> url = websitePage(m_services->websiteRoot, page);
    if (!url) {
        // A build may name no site; the press still gets an answer.
        qCInfo(lcUi).noquote() << "No web site address in this build:" << page << "not opened";
        m_services->shortcuts.showToast(
            localized(QT_TRANSLATE_NOOP("Quillmoss", "This copy of Quillmoss has no web site to open.")),
            QStringLiteral("info.circle"));
        return;
    }
    // With an address but no opener the press ends silently. The task below holds its own copies
    // of the opener pointer and the address, because the local `url` ends with this call while the
    // open may still be running.
    if (!m_services->urls)
        return;
    // The opener tells the user itself when no browser takes the page.
    TaskHandle::start(
        [urls = m_services->urls, url = *url](CancelToken) -> QCoro::Task<void> { co_await urls->open(url); });
}

bool SettingsContentPresenter::showsLicenses() const
{
    return m_showsLicenses;
}

void SettingsContentPresenter::setShowsLicenses(bool shows)
{
    // Setting the same value emits nothing, so a binding that writes back what it read can't keep
    // triggering itself.
    if (shows == m_showsLicenses)
        return;
    m_showsLicenses = shows;
    Q_EMIT showsLicensesChanged();
}

QString SettingsContentPresenter::licenseText() const
{
    return LicenseNotices::text();
}

QString SettingsContentPresenter::versionLine() const
{
    // "%n" is replaced by the count and selects the plural form in the translation; translate()
    // takes that count as an int, hence the cast.
    const QString apps =
        QCoreApplication::translate("Quillmoss", "%n apps", nullptr, int(m_services->model.records().size()));
    // The two-argument arg() fills both places in one pass, so a percent sign in the version is
    // not taken for a place marker. Version 1.2 with 40 records gives "Quillmoss 1.2 · 40 apps" in
    // English.
    return localized(QT_TRANSLATE_NOOP("Quillmoss", "Quillmoss %1 · %2")).arg(m_services->appVersion, apps);
}

} // namespace quillmoss
