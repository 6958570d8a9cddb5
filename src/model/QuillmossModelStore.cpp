#include "model/QuillmossModel.h"

#include "catalogs/MASCatalog.h"
#include "core/VersionComparator.h"
#include "platform/UrlOpener.h"
#include "records/KeptVersionLabel.h"

namespace quillmoss {

namespace {

const QString storeScheme = QStringLiteral("macappstore");

QUrl updatesPage()
{
    return QUrl(QStringLiteral("macappstore://showUpdatesPage"));
}

// What a record's store link opens: its page by App Store id, else its store URL with the
// store's web address turned into the store's own scheme, else the updates page. Only https
// pages and store links that point at the store's own host leave the program.
QUrl storeLink(const AppRecord &record, const QString &storeHost)
{
    if (!record.update)
        return updatesPage();
    if (record.update->appStoreID) {
        const QUrl page(
            QStringLiteral("%1://%2/app/id%3?mt=12").arg(storeScheme, storeHost).arg(*record.update->appStoreID),
            QUrl::StrictMode);
        if (page.isValid())
            return page;
    }
    const std::optional<QUrl> &storeURL = record.update->storeURL;
    if (!storeURL)
        return updatesPage();
    const QString original = storeURL->toString(QUrl::FullyEncoded);
    const QString rewritten = QString(original).replace(QStringLiteral("https://") + storeHost,
                                                        storeScheme + QStringLiteral("://") + storeHost);
    QUrl link(rewritten, QUrl::StrictMode);
    if (!link.isValid())
        link = *storeURL;
    if (link.scheme() == u"https" && !link.host().isEmpty())
        return link;
    const bool ownStoreLink = storeURL->scheme() == u"https" && link.scheme() == storeScheme && link.host() == storeHost
                              && link.port() == -1 && link.userInfo().isEmpty();
    return ownStoreLink ? link : updatesPage();
}

} // namespace

QCoro::Task<void> QuillmossModel::openAppStore(AppRecord record)
{
    const QUrl link = storeLink(record, MASCatalog::defaultSettings().pageOrigin.host());
    co_await m_urlOpener.open(link);
}

void QuillmossModel::reportSetappDeferral(const AppRecord &record)
{
    const QString entry = record.id() + u'@' + record.managedNewerVersion.value_or(record.app.shortVersion);
    if (reportedDeferrals.contains(entry))
        return;
    // Remembered even when nothing is sent, so turning sharing on later reports nothing old.
    reportedDeferrals.insert(entry);
    if (m_shareUpdateResults)
        m_services.sendDeferredResult(record.id(), QStringLiteral("Setapp"));
}

QuillmossModel::OptionalText QuillmossModel::undoVersion(const AppRecord &record) const
{
    const std::optional<QUrl> archive = m_services.forwardArchive(record.id());
    if (!archive)
        return std::nullopt;
    const QString fileName = archive->fileName();
    const qsizetype extension = fileName.lastIndexOf(u'.');
    const QString label = extension > 0 ? fileName.left(extension) : fileName;
    const auto [version, build] = splitVersionAndBuild(label);
    if (VersionComparator::compare(version, build, record.app.shortVersion, record.app.buildVersion)
        != VersionOrder::descending)
        return std::nullopt;
    return label;
}

bool QuillmossModel::hasRollbackSettings(const AppRecord &record) const
{
    return m_services.rollbackSettingsFolder(record.id()).has_value();
}

} // namespace quillmoss
