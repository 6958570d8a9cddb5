#include "platform/Archiver.h"

#include "core/ProcessRunner.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/PlatformLog.h"
#include "platform/SystemPaths.h"
#include "platform/UnpackBound.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quillmoss {

namespace {

class BsdtarArchiver final : public Archiver
{
public:
    explicit BsdtarArchiver(QString program)
        : m_program(std::move(program))
    {}

    QCoro::Task<bool> zipKeepingParent(QString bundle, QString archive) const override
    {
        if (m_program.isEmpty()) {
            qCWarning(lcPlatform) << "no bsdtar found; nothing is zipped";
            co_return false;
        }
        const QFileInfo item(QDir::cleanPath(bundle));
        QString name = item.fileName();
        // bsdtar reads an operand starting with "@" as another archive to copy entries from,
        // even after "--"; "./" keeps it a path, and the entry names the same item.
        if (name.startsWith(u'@'))
            name.prepend(QStringLiteral("./"));
        ProcessRequest request;
        request.program = m_program;
        request.arguments = {QStringLiteral("-c"),
                             QStringLiteral("--format"),
                             QStringLiteral("zip"),
                             QStringLiteral("-f"),
                             archive,
                             QStringLiteral("-C"),
                             item.path(),
                             QStringLiteral("--"),
                             name};
        request.timeout = zipTimeout;
        // Only the exit status counts; a small cap keeps a flood of complaints from piling up.
        request.outputCap = 64 * 1024;
        const ProcessResult result = co_await ProcessRunner::run(std::move(request));
        if (!result.succeeded()) {
            qCWarning(lcPlatform).noquote()
                << "bsdtar could not zip" << bundle << ":" << int(result.outcome) << result.exitCode << result.failure
                << QString::fromUtf8(result.standardError).trimmed();
            co_return false;
        }
        co_return true;
    }

    Result<void, QString> unzip(const QString &archive, const QString &destination) const override
    {
        const qint64 most = unpackBoundFor(QFileInfo(archive).size());
        return m_extractor.extract(archive, destination, {.zipOnly = true, .maxBytes = most});
    }

private:
    QString m_program;
    LibarchiveExtractor m_extractor;
};

} // namespace

std::unique_ptr<Archiver> Archiver::system(const SystemPaths &paths)
{
    return std::make_unique<BsdtarArchiver>(paths.toolPath(Tool::Bsdtar));
}

} // namespace quillmoss
