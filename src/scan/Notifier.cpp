#include "scan/Notifier.h"

#include "core/Clock.h"
#include "platform/UserDefaults.h"
#include "records/AppLocale.h"
#include "scan/NotificationHandler.h"
#include "scan/ScanLog.h"

#include <QCoreApplication>
#include <QPointer>

namespace quillmoss {

namespace {

const QString securityCategory = QStringLiteral("quillmoss.security");
const QString updatesCategory = QStringLiteral("quillmoss.updates");
const QString updateAction = QStringLiteral("quillmoss.update");
const QString showAction = QStringLiteral("quillmoss.show");

QString flagOf(const QString &prefix, const Notifier::SecurityFix &fix)
{
    return prefix + fix.id + u'-' + fix.key;
}

QStringList idsOf(const QList<Notifier::SecurityFix> &fixes)
{
    QStringList ids;
    for (const Notifier::SecurityFix &fix : fixes)
        ids.append(fix.id);
    return ids;
}

// The releases to name and their flags: those not flagged yet, or all of them.
struct Selection {
    QList<Notifier::SecurityFix> fixes;
    QStringList flags;
};

Selection select(const QList<Notifier::SecurityFix> &fixes, const QString &prefix, bool all,
                 const UserDefaults &defaults)
{
    Selection selection;
    for (const Notifier::SecurityFix &fix : fixes) {
        const QString flag = flagOf(prefix, fix);
        if (all || !defaults.boolValue(flag).value_or(false)) {
            selection.fixes.append(fix);
            selection.flags.append(flag);
        }
    }
    return selection;
}

QString namesOf(const QList<Notifier::SecurityFix> &fixes, const QLocale &locale)
{
    QStringList names;
    for (const Notifier::SecurityFix &fix : fixes)
        names.append(fix.name);
    return locale.createSeparatedList(names);
}

} // namespace

Notifier::Notifier(NotificationCenter &center, UserDefaults &defaults, const UserDefaults &globalDefaults, Clock &clock)
    : m_center(center)
    , m_defaults(defaults)
    , m_globalDefaults(globalDefaults)
    , m_clock(clock)
{}

void Notifier::registerCategories(NotificationHandler &handler)
{
    m_center.setResponseHandler([handler = QPointer<NotificationHandler>(&handler)](NotificationCenter::Response r) {
        if (handler)
            handler->didReceive(std::move(r.actionIdentifier), std::move(r.ids));
    });
    const NotificationCenter::Action show{showAction, QCoreApplication::translate("Quillmoss", "Show")};
    m_center.setCategories(
        {{updatesCategory, {{updateAction, QCoreApplication::translate("Quillmoss", "Update all")}, show}},
         {securityCategory, {{updateAction, QCoreApplication::translate("Quillmoss", "Update now")}, show}}});
}

QCoro::Task<bool> Notifier::requestPermission()
{
    co_return co_await m_center.requestAuthorization();
}

QCoro::Task<NotificationPermissionState> Notifier::permissionState()
{
    co_return permissionFor(co_await m_center.authorizationStatus());
}

NotificationPermissionState Notifier::permissionFor(NotificationCenter::AuthorizationStatus status)
{
    switch (status) {
    case NotificationCenter::AuthorizationStatus::notDetermined:
        return NotificationPermissionState::notDetermined;
    case NotificationCenter::AuthorizationStatus::authorized:
    case NotificationCenter::AuthorizationStatus::provisional:
    case NotificationCenter::AuthorizationStatus::ephemeral:
        return NotificationPermissionState::enabled;
    case NotificationCenter::AuthorizationStatus::denied:
        break;
    }
    return NotificationPermissionState::disabled;
}

QCoro::Task<void> Notifier::postCriticalUpdates(QList<SecurityFix> fixes)
{
    if (fixes.isEmpty())
        co_return;
    if (co_await permissionState() != NotificationPermissionState::enabled)
        co_return;
    auto [kept, flags] = select(fixes, QStringLiteral("notified-"), false, m_defaults);
    if (kept.isEmpty())
        co_return;

    NotificationCenter::Request request;
    if (kept.size() == 1) {
        request.title = QCoreApplication::translate("Quillmoss", "Critical update for %1").arg(kept.first().name);
        request.body = QCoreApplication::translate(
                           "Quillmoss", "%1 %2 is marked critical by its developer. Open Quillmoss to install it.")
                           .arg(kept.first().name, kept.first().version);
    } else {
        const QLocale locale = currentAppLocale(m_defaults, m_globalDefaults);
        request.title = QCoreApplication::translate("Quillmoss", "%n critical updates", nullptr, int(kept.size()));
        request.body =
            QCoreApplication::translate("Quillmoss", "Critical updates are waiting for %1.").arg(namesOf(kept, locale));
    }
    request.identifier = flags.join(u';');
    request.categoryIdentifier = securityCategory;
    request.ids = idsOf(kept);
    co_await post(std::move(request), std::move(flags));
}

QCoro::Task<bool> Notifier::postUpdatesReady(QList<SecurityFix> fixes, bool weekly)
{
    if (fixes.isEmpty())
        co_return false;
    if (co_await permissionState() != NotificationPermissionState::enabled)
        co_return false;
    // The digest names every release, announced before or not.
    auto [kept, flags] = select(fixes, QStringLiteral("ready-"), weekly, m_defaults);
    if (kept.isEmpty())
        co_return false;

    NotificationCenter::Request request;
    if (kept.size() == 1) {
        request.title = QCoreApplication::translate("Quillmoss", "Update ready for %1").arg(kept.first().name);
        request.body = QCoreApplication::translate("Quillmoss", "%1 %2 is ready to install.")
                           .arg(kept.first().name, kept.first().version);
    } else {
        const QLocale locale = currentAppLocale(m_defaults, m_globalDefaults);
        request.title = QCoreApplication::translate("Quillmoss", "%n updates ready", nullptr, int(kept.size()));
        request.body = QCoreApplication::translate("Quillmoss", "Ready for %1.").arg(namesOf(kept, locale));
    }
    request.identifier = weekly ? QStringLiteral("weekly-%1").arg(m_clock.now().toSecsSinceEpoch()) : flags.join(u';');
    request.categoryIdentifier = updatesCategory;
    request.ids = idsOf(kept);
    co_return co_await post(std::move(request), std::move(flags));
}

QCoro::Task<bool> Notifier::post(NotificationCenter::Request request, QStringList flags)
{
    const QString category = request.categoryIdentifier;
    const QStringList ids = request.ids;
    if (!co_await m_center.add(std::move(request))) {
        qCWarning(lcScan).noquote() << "the notification service did not take the" << category << "notification about"
                                    << ids.join(QStringLiteral(", "));
        co_return false;
    }
    // A flag that is not kept lets the same release be announced again. All of them are kept in
    // one write: a digest of many releases would otherwise write the settings once for each.
    PropertyValue::Dictionary kept;
    for (const QString &flag : flags)
        kept.insert(flag, true);
    if (!kept.isEmpty() && !m_defaults.setValues(kept))
        qCWarning(lcScan).noquote() << QStringLiteral("could not save %1; the releases may be announced again")
                                           .arg(flags.join(QStringLiteral(", ")));
    co_return true;
}

} // namespace quillmoss
