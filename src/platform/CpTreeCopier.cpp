#include "platform/TreeCopier.h"

#include "core/ProcessRunner.h"
#include "platform/PlatformLog.h"
#include "platform/SystemPaths.h"

#include <QStringList>

namespace quillmoss {

namespace {

class CpTreeCopier final : public TreeCopier
{
public:
    explicit CpTreeCopier(QString program)
        : m_program(std::move(program))
    {}

    QCoro::Task<bool> copy(QString source, QString target) override
    {
        if (m_program.isEmpty()) {
            qCWarning(lcPlatform) << "no cp found; nothing is copied";
            co_return false;
        }
        ProcessRequest request;
        request.program = m_program;
        // -T copies onto the target itself, merging into a folder there, rather than into a
        // folder below it; "--" keeps a name that starts with "-" from reading as an option.
        request.arguments = {QStringLiteral("-a"),
                             QStringLiteral("--reflink=auto"),
                             QStringLiteral("-T"),
                             QStringLiteral("--"),
                             source,
                             target};
        // What it prints is not read; a small cap keeps a flood of complaints from piling up.
        request.outputCap = 64 * 1024;
        const ProcessResult result = co_await ProcessRunner::run(std::move(request));
        if (!result.succeeded()) {
            qCWarning(lcPlatform).noquote() << "cp of" << source << "to" << target << "failed:" << result.exitCode
                                            << result.failure << QString::fromUtf8(result.standardError).trimmed();
            co_return false;
        }
        co_return true;
    }

private:
    QString m_program;
};

} // namespace

std::unique_ptr<TreeCopier> TreeCopier::system(const SystemPaths &paths)
{
    return std::make_unique<CpTreeCopier>(paths.toolPath(Tool::Cp));
}

} // namespace quillmoss
