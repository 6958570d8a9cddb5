#include "Scenario.h"

#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmoss::e2e {
namespace {

const QString helperLabel = QStringLiteral("com.tidalsparrow.quillmoss.helper");
const QString makerKey = QStringLiteral("quillmoss-maker");

QString systemRoot()
{
    return qEnvironmentVariable("QUILLMOSS_SYSTEM_ROOT");
}

QString trustStore()
{
    return qEnvironmentVariable("QUILLMOSS_TRUST_STORE");
}

// The inspector's answer to `arguments`, or why there is none.
std::optional<QString> inspect(const QString &inspector, const QStringList &arguments)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(inspector, arguments);
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(run.readAll());
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(text) == text.size();
}

bool copyExecutable(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to)
           && ::chmod(QFile::encodeName(to).constData(), 0755) == 0;
}

// The program as its maker ships it: the built executable in /Applications/Quillmoss.app
// with the helper inside, the bundle sealed by a key of the maker's team, the one the helper
// asks of its client.
std::optional<QString> shipProgram(const QString &inspector, const QString &program, const QString &helper)
{
    const QString bundle = systemRoot() + "/Applications/Quillmoss.app";
    const QByteArray info = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\"><dict>\n"
                            "<key>CFBundleIdentifier</key><string>com.tidalsparrow.quillmoss</string>\n"
                            "<key>CFBundleExecutable</key><string>quillmoss</string>\n"
                            "<key>CFBundleName</key><string>Quillmoss</string>\n"
                            "<key>CFBundleShortVersionString</key><string>" QUILLMOSS_VERSION "</string>\n"
                            "<key>CFBundleVersion</key><string>1</string>\n"
                            "</dict></plist>\n";
    const QString team = QStringLiteral(QUILLMOSS_TEAM_IDENTIFIER);
    const bool written = writeText(bundle + "/Contents/Info.plist", info)
                         && copyExecutable(program, bundle + "/Contents/MacOS/quillmoss")
                         && copyExecutable(helper, bundle + "/Contents/Library/LaunchServices/" + helperLabel);
    if (!written
        || !inspect(inspector, {"seal", "new-key", "--trust-store", trustStore(), "--anchor", "developer", "--team",
                                team, makerKey})
        || !inspect(inspector,
                    {"seal", "sign", "--trust-store", trustStore(), "--key", makerKey, "--identifier",
                     "com.tidalsparrow.quillmoss", "--team", team, "--signer", "Developer ID Application", bundle}))
        return std::nullopt;
    return bundle;
}

// The effective capabilities of process `pid`, as the kernel lists them.
QString effectiveCapabilities(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression line("CapEff:\\s*([0-9a-f]+)");
    return line.match(QString::fromLatin1(status.readAll())).captured(1);
}

// The helper in its place under the system root, started there as root with the run's system
// root and trust store, as its service would start it.
class RunningHelper
{
public:
    explicit RunningHelper(const QString &built)
    {
        const QString installed = systemRoot() + "/Library/PrivilegedHelperTools/" + helperLabel;
        if (!copyExecutable(built, installed))
            return;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(installed, {});
        m_ready = m_process.waitForStarted(30000) && within(30000, [&] {
                      m_process.waitForReadyRead(100);
                      return m_process.canReadLine() && m_process.readLine().trimmed() == "ready";
                  });
    }

    ~RunningHelper()
    {
        m_process.kill();
        m_process.waitForFinished(30000);
    }

    bool isReady() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

TEST_F(Scenario, ABundleTheProgramMayNotReplaceIsRolledBackThroughThePrivilegedHelper)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the privileged helper runs as root, and this run is not root";
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no account \"nobody\" to own the applications folder";
    // The step before ends the program; whatever runs still is ended as the desktop ends it.
    program->terminate(30000);
    tree.reset();

    const QString build = QFileInfo(given.program).absolutePath();
    const RunningHelper helper(build + "/" + helperLabel);
    ASSERT_TRUE(helper.isReady()) << "the helper did not start listening";
    const std::optional<QString> bundle = shipProgram(given.inspector, given.program, build + "/" + helperLabel);
    ASSERT_TRUE(bundle) << "the program could not be put in a sealed bundle";
    const QJsonObject seal = sealOf(*bundle);
    ASSERT_EQ(seal.value("status").toInt(-1), 0) << "the program's bundle is not validly sealed";

    // As a user who is not an administrator: the program may not write in the applications
    // folder, and the helper's temporary places are where it stages what it hands over.
    const QString applications = systemRoot() + "/Applications";
    ASSERT_EQ(::chown(QFile::encodeName(applications).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(applications).constData(), 0755), 0);
    const QString staging = systemRoot() + "/private/tmp";
    ASSERT_TRUE(QDir().mkpath(staging));
    qputenv("TMPDIR", QFile::encodeName(staging));
    const QStringList applicationsBefore =
        QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString installedBefore = notekeeperVersion();
    ASSERT_FALSE(installedBefore.isEmpty());

    // Root that holds no privilege but seeing which file a root process runs, which is how
    // the program knows the helper.
    program = std::make_unique<ProgramUnderTest>(
        ProgramUnderTest::Setup{*bundle + "/Contents/MacOS/quillmoss",
                                given.extraCa,
                                given.services,
                                given.work + "/program.log",
                                {},
                                {},
                                {"setpriv", "--bounding-set", "-all,+sys_ptrace", "--"}});
    ASSERT_TRUE(program->start()) << program->logTail().toStdString();
    ASSERT_TRUE(waitFor("History", "push button", 90000)) << "the main window did not show";
    EXPECT_EQ(effectiveCapabilities(program->pid()), "0000000000080000")
        << "the program runs with privileges the test means it not to have";

    ASSERT_TRUE(showPage("History", "What changed, and when.", "heading"));
    const std::optional<AccessibleItem> entry = waitFor("Notekeeper", "push button", 15000);
    ASSERT_TRUE(entry) << "no history entry for Notekeeper";
    x->click(entry->extents);
    const std::optional<AccessibleItem> rollBack = waitFor("Roll back", "push button", 10000);
    ASSERT_TRUE(rollBack) << "the detail sheet offers no rollback to the kept version";
    x->click(rollBack->extents);
    const std::optional<AccessibleItem> appOnly = waitFor("Roll back app only", "push button", 10000);
    ASSERT_TRUE(appOnly);
    x->click(appOnly->extents);

    EXPECT_TRUE(within(60000, [] { return notekeeperVersion() == "1.0"; }))
        << "Notekeeper is " << notekeeperVersion().toStdString() << ", was " << installedBefore.toStdString();
    EXPECT_EQ(sealOf(notekeeperBundle()).value("status").toInt(-1), 0) << "the kept copy came back broken";
    EXPECT_EQ(QDir(applications).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), applicationsBefore)
        << "the replacement left something in the applications folder";
}

} // namespace
} // namespace quillmoss::e2e
