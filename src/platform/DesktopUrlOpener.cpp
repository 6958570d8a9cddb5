#include "platform/UrlOpener.h"

#include "core/ProcessRunner.h"
#include "platform/PlatformLog.h"

#include <QStandardPaths>

namespace quillmoss {

namespace {

class DesktopUrlOpener final : public UrlOpener
{
public:
    explicit DesktopUrlOpener(QString opener)
        : m_opener(std::move(opener))
    {}

    QCoro::Task<bool> open(QUrl url) override
    {
        const QString scheme = url.scheme();
        if (!url.isValid() || (scheme != u"https" && scheme != u"http"))
            co_return false;
        const QString printable = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        if (m_opener.isEmpty()) {
            qCWarning(lcPlatform).noquote() << "No program to open" << printable;
            co_return false;
        }
        ProcessRequest request;
        request.program = m_opener;
        request.arguments = {url.toString(QUrl::FullyEncoded)};
        request.environment = ProcessRunner::inheritedEnvironment();
        request.timeout = std::chrono::seconds(30);
        const ProcessResult result = co_await ProcessRunner::run(std::move(request));
        if (!result.succeeded()) {
            qCWarning(lcPlatform).noquote() << "Could not open" << printable;
            co_return false;
        }
        co_return true;
    }

private:
    QString m_opener;
};

} // namespace

std::unique_ptr<UrlOpener> UrlOpener::desktop(QString opener)
{
    return std::make_unique<DesktopUrlOpener>(std::move(opener));
}

std::unique_ptr<UrlOpener> UrlOpener::desktop()
{
    return desktop(QStandardPaths::findExecutable(QStringLiteral("xdg-open")));
}

} // namespace quillmoss
