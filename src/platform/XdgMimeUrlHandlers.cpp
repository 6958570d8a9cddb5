#include "platform/UrlHandlers.h"

#include "core/ProcessRunner.h"
#include "platform/PlatformLog.h"

#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>

namespace quillmoss {

namespace {

// A scheme as RFC 3986 spells it; anything else would change what xdg-mime is asked.
bool isScheme(const QString &scheme)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}

// A desktop entry's id names a file in an applications folder: a single file name ending in
// ".desktop", never a path.
bool isDesktopId(const QString &id)
{
    return id.endsWith(QLatin1String(".desktop")) && id.size() > 8 && !id.contains(u'/') && !id.contains(QChar(0))
           && !id.startsWith(u'.');
}

class XdgMimeUrlHandlers final : public UrlHandlers
{
public:
    explicit XdgMimeUrlHandlers(QString xdgMime)
        : m_xdgMime(std::move(xdgMime))
    {}

    QCoro::Task<std::optional<QString>> applicationFor(QUrl url) const override
    {
        const QString scheme = url.scheme().toLower();
        if (!isScheme(scheme))
            co_return std::nullopt;
        if (m_xdgMime.isEmpty()) {
            qCWarning(lcPlatform).noquote() << "No xdg-mime to ask which application opens" << scheme << "links";
            co_return std::nullopt;
        }
        ProcessRequest request;
        request.program = m_xdgMime;
        request.arguments = {QStringLiteral("query"), QStringLiteral("default"),
                             QStringLiteral("x-scheme-handler/") + scheme};
        // xdg-mime reads the desktop's variables (XDG_*, HOME, the desktop's name) to find
        // the user's choices.
        request.environment = ProcessRunner::inheritedEnvironment();
        request.timeout = std::chrono::seconds(10);
        request.outputCap = 4096;
        const ProcessResult result = co_await ProcessRunner::run(std::move(request));
        if (!result.succeeded()) {
            qCWarning(lcPlatform).noquote() << "xdg-mime could not say which application opens" << scheme << "links";
            co_return std::nullopt;
        }
        const QString id = QString::fromUtf8(result.standardOutput).section(u'\n', 0, 0).trimmed();
        if (id.isEmpty())
            co_return std::nullopt;
        if (!isDesktopId(id)) {
            qCWarning(lcPlatform).noquote() << "xdg-mime named no desktop entry for" << scheme << "links";
            co_return std::nullopt;
        }
        const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
        if (entry.isEmpty()) {
            qCWarning(lcPlatform).noquote() << "The desktop entry" << id << "for" << scheme << "links is missing";
            co_return std::nullopt;
        }
        co_return entry;
    }

private:
    QString m_xdgMime;
};

} // namespace

std::unique_ptr<UrlHandlers> UrlHandlers::desktop(QString xdgMime)
{
    return std::make_unique<XdgMimeUrlHandlers>(std::move(xdgMime));
}

std::unique_ptr<UrlHandlers> UrlHandlers::desktop()
{
    return desktop(QStandardPaths::findExecutable(QStringLiteral("xdg-mime")));
}

} // namespace quillmoss
