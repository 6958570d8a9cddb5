#include "support/TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace quillmoss::test {

namespace {
std::unique_ptr<QTemporaryDir> g_root;
std::unique_ptr<QTemporaryDir> g_temporary;
std::optional<QByteArray> g_sharedTemporary; // TMPDIR as the runner found it, if set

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
    // Tests run side by side, and some check what is left in the temporary folder, so each
    // test (and every process it starts) gets one of its own. Its name is short because
    // sockets are made under it.
    g_temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qmt-XXXXXX"));
    if (qEnvironmentVariableIsSet("TMPDIR"))
        g_sharedTemporary = qgetenv("TMPDIR");
    setFolder("TMPDIR", g_temporary->path());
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
    if (g_sharedTemporary)
        qputenv("TMPDIR", *g_sharedTemporary);
    else
        qunsetenv("TMPDIR");
    g_sharedTemporary.reset();
    g_temporary.reset();
    g_root.reset();
}

} // namespace quillmoss::test
