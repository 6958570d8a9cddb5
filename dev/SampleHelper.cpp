#include "SampleHelper.h"

#include "installer/HelperProtocol.h"
#include "support/HelperStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

using namespace quillmoss;

namespace {

bool install(const QString &tool, const QString &path)
{
    QFile::remove(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::copy(tool, path)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                              | QFile::ExeOther);
}

} // namespace

SampleHelper::SampleHelper(const SystemPaths &paths, QString programBundle, QString folder)
    : m_endpoint(HelperProtocol::endpoint(paths))
    , m_bundled(HelperProtocol::bundledHelper(programBundle))
    , m_folder(std::move(folder))
{
    // It runs as whoever runs the inspector; the program's own expects root.
    m_endpoint.uid = ::getuid();
}

SampleHelper::~SampleHelper()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool SampleHelper::start()
{
    const QString tool = test::helperStandInTool();
    const QString script = m_folder + QStringLiteral("/helper-script.json");
    QFile scriptFile(script);
    if (!install(tool, m_bundled) || !install(tool, m_endpoint.executable)
        || !QDir().mkpath(QFileInfo(m_endpoint.socketPath).absolutePath())
        || !scriptFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || scriptFile.write(R"({"action": "ok"})") < 0)
        return false;
    scriptFile.close();
    const QString client = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return test::startHelperStandIn(m_process, m_endpoint.executable,
                                    {QStringLiteral("--socket"), m_endpoint.socketPath, QStringLiteral("--client"),
                                     client, QStringLiteral("--script"), script, QStringLiteral("--log"),
                                     m_folder + QStringLiteral("/helper-log.jsonl")});
}
