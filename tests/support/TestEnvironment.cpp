#include "support/TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace quillmoss::test {

namespace {
std::unique_ptr<QTemporaryDir> g_root;

void setFolder(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}
} // namespace

QString testRoot()
{
    return g_root ? g_root->path() : QString();
}

QString testHome()
{
    return testRoot() + QStringLiteral("/home");
}

QString systemRoot()
{
    return testRoot() + QStringLiteral("/system");
}

void enterTestFolders()
{
    g_root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quillmoss-test-XXXXXX"));
    const QString home = testHome();
    setFolder("HOME", home);
    setFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    setFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    setFolder("XDG_CACHE_HOME", home + QStringLiteral("/.cache"));
    setFolder("XDG_STATE_HOME", home + QStringLiteral("/.local/state"));
    setFolder("QUILLMOSS_SYSTEM_ROOT", systemRoot());
}

void leaveTestFolders()
{
    g_root.reset();
}

} // namespace quillmoss::test
