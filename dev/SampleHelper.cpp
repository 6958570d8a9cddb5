#include "SampleHelper.h"

#include "download/HelperProtocol.h"
#include "support/HelperStandIn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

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

SampleHelper::SampleHelper(const SystemPaths &paths, QString programBundle)
    : m_endpoint(HelperProtocol::endpoint(paths))
    , m_paths(paths)
    , m_bundled(HelperProtocol::bundledHelper(programBundle))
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
    const QString helper = QCoreApplication::applicationDirPath() + u'/' + QString::fromUtf16(HelperProtocol::label);
    if (!install(helper, m_bundled) || !install(helper, m_endpoint.executable))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLMOSS_SYSTEM_ROOT"), m_paths.root());
    m_process.setProcessEnvironment(environment);
    const QString client = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return test::startHelperStandIn(
        m_process, m_endpoint.executable,
        {QStringLiteral("--socket"), m_endpoint.socketPath, QStringLiteral("--client"), client});
}
