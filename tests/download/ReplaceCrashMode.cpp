#include "CrashPoint.h"
#include "core/Clock.h"
#include "download/PrivilegedHelperCoordinator.h"
#include "download/SparkleInstallReplace.h"
#include "platform/BundleSwap.h"
#include "platform/RunningApps.h"
#include "platform/SystemPaths.h"
#include "support/ChildMode.h"
#include "support/FakeHelperInstaller.h"
#include "support/FakeWindowList.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstring>

#include <unistd.h>

namespace {

using namespace quillmoss;

// The crash tests run this program as a swap that stops dead at one point:
//   --quillmoss-replace-crash INSTALLED NEW POINT MARKER
// POINT is "hook" (after the quit, in the hook), "exchange" (right after the exchange) or
// "removal" (with part of the old bundle removed); at it the marker file is written and the
// program waits to be killed. "none" runs the swap through (for a copy across volumes, which
// the test interrupts by itself). Ends with status 0 when the swap succeeded.
using test::stopHere;

class StoppingSwap final : public BundleSwap
{
public:
    StoppingSwap(QString point, QString marker)
        : m_system(BundleSwap::system())
        , m_point(std::move(point))
        , m_marker(std::move(marker))
    {}

    bool isWritable(const QString &folder) const override { return m_system->isWritable(folder); }
    Result<QString, SystemError> exchange(const QString &replacement, const QString &installed) const override
    {
        auto exchanged = m_system->exchange(replacement, installed);
        if (m_point == u"exchange")
            stopHere(m_marker);
        return exchanged;
    }
    Result<void, SystemError> remove(const QString &path) const override
    {
        if (m_point == u"removal") {
            const auto part = m_system->remove(path + QStringLiteral("/Contents/Resources"));
            Q_UNUSED(part)
            stopHere(m_marker);
        }
        return m_system->remove(path);
    }
    Result<void, SystemError> removeFinderInfo(const QString &path) const override
    {
        return m_system->removeFinderInfo(path);
    }
    Result<std::optional<QByteArray>, SystemError> exchangeAt(const HeldItem &replacement,
                                                              const HeldItem &installed) const override
    {
        return m_system->exchangeAt(replacement, installed);
    }
    Result<void, SystemError> removeAt(const HeldItem &item) const override { return m_system->removeAt(item); }
    Result<void, SystemError> removeFinderInfoAt(const HeldItem &item) const override
    {
        return m_system->removeFinderInfoAt(item);
    }

private:
    std::unique_ptr<BundleSwap> m_system;
    QString m_point;
    QString m_marker;
};

[[noreturn]] void runCrashingReplace(int argc, char **argv)
{
    if (argc != 6)
        ::_exit(64);
    QCoreApplication application(argc, argv);
    const QString installed = QString::fromLocal8Bit(argv[2]);
    const QString replacement = QString::fromLocal8Bit(argv[3]);
    const QString point = QString::fromLocal8Bit(argv[4]);
    const QString marker = QString::fromLocal8Bit(argv[5]);

    const auto apps = RunningApps::processTable();
    test::FakeWindowList windows;
    const SystemPaths paths = SystemPaths::fromEnvironment();
    test::FakeHelperInstaller installer;
    PrivilegedHelperCoordinator helper(paths.resolve(QStringLiteral("/Applications/Quillmoss.app")), paths, installer);
    const StoppingSwap swap(point, marker);
    SparkleInstall::BeforeSwap hook = [point, marker]() -> QCoro::Task<void> {
        if (point == u"hook")
            stopHere(marker);
        co_return;
    };
    const auto replaced = QCoro::waitFor(
        SparkleInstall::replaceApp({{*apps, windows, Clock::system()}, swap, paths, helper},
                                   QUrl::fromLocalFile(installed), QUrl::fromLocalFile(replacement), hook));
    ::_exit(replaced ? 0 : 65);
}

const quillmoss::test::ChildModeRegistration crashingReplace([](int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--quillmoss-replace-crash") == 0)
        runCrashingReplace(argc, argv);
});

} // namespace
