#include "queue/UpdateResultEvent.h"

#include <QSet>
#include <QUuid>

#include <type_traits>
#include <variant>

namespace quillmoss {

namespace {

// The failure categories, the finer failure reasons and the deferral reasons a report may
// carry; anything else a classifier comes up with stays on the Mac.
const QSet<QString> &reasonCodes()
{
    static const QSet<QString> codes{
        QStringLiteral("app_open"),      QStringLiteral("download"),
        QStringLiteral("failed_checks"), QStringLiteral("version_mismatch"),
        QStringLiteral("homebrew"),      QStringLiteral("app_store"),
        QStringLiteral("other_owner"),   QStringLiteral("not_writable"),
        QStringLiteral("unpack"),        QStringLiteral("installer_package"),
        QStringLiteral("incompatible"),  QStringLiteral("install"),
        QStringLiteral("no_space"),      QStringLiteral("offline"),
        QStringLiteral("password"),      QStringLiteral("other"),
    };
    return codes;
}

const QSet<QString> &detailCodes()
{
    static const QSet<QString> codes{
        QStringLiteral("unchanged"),     QStringLiteral("landed_older"), QStringLiteral("landed_other"),
        QStringLiteral("checksum"),      QStringLiteral("needs_admin"),  QStringLiteral("app_management"),
        QStringLiteral("permission"),    QStringLiteral("not_found"),    QStringLiteral("already_there"),
        QStringLiteral("download"),      QStringLiteral("gatekeeper"),   QStringLiteral("renamed"),
        QStringLiteral("not_published"), QStringLiteral("brew_behind"),  QStringLiteral("package_team"),
        QStringLiteral("other_app"),     QStringLiteral("other"),
    };
    return codes;
}

const QString setappReason = QStringLiteral("setapp");

// An absent answer is a check that could not run, not one that failed.
bool passedChecks(const UpdateVerification &verification)
{
    return verification.signatureValid && verification.sameBundleID && verification.sameDeveloper.value_or(true)
           && verification.gatekeeperAccepted.value_or(true);
}

QJsonObject baseProperties(const QString &bundleID, const QString &source, const QString &outcome,
                           const QString &version)
{
    return QJsonObject{
        {QStringLiteral("bundle_id"), bundleID},
        {QStringLiteral("source"), source},
        {QStringLiteral("outcome"), outcome},
        {QStringLiteral("quillmoss_version"), version},
        {QStringLiteral("$process_person_profile"), false},
        {QStringLiteral("$geoip_disable"), true},
    };
}

// A new id every time, so that no two events can be tied to one Mac.
QJsonObject wrapped(const QString &apiKey, const QJsonObject &properties)
{
    return QJsonObject{
        {QStringLiteral("api_key"), apiKey},
        {QStringLiteral("event"), QStringLiteral("update_result")},
        {QStringLiteral("distinct_id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("properties"), properties},
    };
}

} // namespace

bool skipsUpdateResult(const HistoryEntry &entry, const std::optional<QString> &reason)
{
    return entry.kind != HistoryEntry::Kind::app || reason == u"offline" || reason == u"password";
}

QString updateResultOutcome(const HistoryEntry::Outcome &outcome)
{
    return std::visit(
        [](const auto &value) -> QString {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, HistoryEntry::Outcome::Updated>)
                return QStringLiteral("updated");
            else if constexpr (std::is_same_v<Case, HistoryEntry::Outcome::Failed>)
                return QStringLiteral("failed");
            else if constexpr (std::is_same_v<Case, HistoryEntry::Outcome::RolledBack>)
                return QStringLiteral("rolled_back");
            else if constexpr (std::is_same_v<Case, HistoryEntry::Outcome::Installed>)
                return QStringLiteral("installed");
            else if constexpr (std::is_same_v<Case,
                                              HistoryEntry::Outcome::
                                                  Exported> || std::is_same_v<Case, HistoryEntry::Outcome::Imported>)
                return QStringLiteral("moved");
            else
                return QStringLiteral("data");
        },
        outcome.value);
}

QJsonObject updateResultEvent(const HistoryEntry &entry, const QString &apiKey, const QString &version,
                              const std::optional<QString> &reason, const std::optional<QString> &detail)
{
    const QString outcome = updateResultOutcome(entry.outcome);
    QJsonObject properties = baseProperties(entry.itemID, entry.source, outcome, version);
    if (entry.verification)
        properties.insert(QStringLiteral("passed_checks"), passedChecks(*entry.verification));
    if (outcome == u"failed") {
        if (reason && reasonCodes().contains(*reason))
            properties.insert(QStringLiteral("reason"), *reason);
        if (detail && detailCodes().contains(*detail))
            properties.insert(QStringLiteral("detail"), *detail);
    }
    return wrapped(apiKey, properties);
}

QJsonObject deferredResultEvent(const QString &bundleID, const QString &source, const QString &apiKey,
                                const QString &version)
{
    QJsonObject properties = baseProperties(bundleID, source, QStringLiteral("deferred"), version);
    properties.insert(QStringLiteral("reason"), setappReason);
    return wrapped(apiKey, properties);
}

} // namespace quillmoss
