/*
 * Wraps an update framework and republishes its state as properties with change signals. The
 * framework's answers reach a nested delegate, which logs them and passes results to onResult();
 * there a found item becomes a label that is queued to this object's thread. Readings of
 * canCheck() travel the same queued way, so the stored values change on one thread.
 * startSilentChecks() starts a task that checks, sleeps and repeats until it is cancelled or the
 * updater is gone.
 */
#include "app/AppUpdater.h"

#include "app/AppLog.h"
#include "core/Clock.h"

#include <QMetaObject>

namespace quillmoss {

// Logs every answer where it arrives and hands the outcome on; an abort changes nothing shown.
class AppUpdater::Delegate final : public quillmoss::UpdateFramework::Delegate
{
public:
    // Receives the found item, or nothing when the program is up to date. The calls check for an
    // empty function because the delegate is registered before this is set.
    std::function<void(const std::optional<UpdateFramework::Item> &)> onResult;

    void didFindValidUpdate(const UpdateFramework::Item &item) override
    {
        qCInfo(lcSelfUpdate).noquote()
            << QStringLiteral("Quillmoss update available: %1 (%2)").arg(item.displayVersion, item.version);
        if (onResult)
            onResult(item);
    }
    void didNotFindUpdate() override
    {
        qCInfo(lcSelfUpdate).noquote() << QStringLiteral("Quillmoss is up to date");
        if (onResult)
            onResult(std::nullopt);
    }
    void didAbort(const QString &localizedDescription) override
    {
        qCCritical(lcSelfUpdate).noquote()
            << QStringLiteral("Quillmoss update check failed: %1").arg(localizedDescription);
    }
};

AppUpdater::AppUpdater(std::unique_ptr<UpdateFramework> framework, PropertyValue::Dictionary info, Clock &clock,
                       QObject *parent)
    : SelfUpdater(parent)
    , m_info(std::move(info))
    , m_clock(clock)
    , m_delegate(std::make_unique<Delegate>())
    , m_framework(std::move(framework))
{
    // The framework is given a plain pointer, so the delegate must stay alive until the destructor
    // takes it back.
    m_framework->setDelegate(m_delegate.get());
    m_delegate->onResult = [this](const std::optional<UpdateFramework::Item> &item) { onResult(item); };
    observeCanCheck();
}

AppUpdater::~AppUpdater()
{
    m_framework->setDelegate(nullptr);
    // A loop without its updater has nothing left to do; ending it lets its clock go.
    m_probeTask.cancel();
}

// A missing key, a value that is not a string and an empty string all count as having no feed,
// which keeps the silent checks from starting.
bool AppUpdater::hasFeed(const PropertyValue::Dictionary &info)
{
    const auto feed = info.constFind(QStringLiteral("SUFeedURL"));
    if (feed == info.constEnd())
        return false;
    const std::optional<QString> text = feed->asString();
    return text && !text->isEmpty();
}

// The flag is read again on the thread that announced it and only written here, on the main
// thread; the first reading stands for the observation's initial value.
void AppUpdater::observeCanCheck()
{
    auto deliver = [this] {
        const bool value = m_framework->canCheck();
        // The value is captured now and applied later. With this object as the context, Qt drops
        // the queued call if the updater is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, value] { setCanCheck(value); }, Qt::QueuedConnection);
    };
    connect(m_framework.get(), &UpdateFramework::canCheckChanged, this, deliver, Qt::DirectConnection);
    deliver();
}

// A found update that keeps the running marketing version is told apart by its build.
void AppUpdater::onResult(const std::optional<UpdateFramework::Item> &item)
{
    // Stays empty when no update was found, which clears a label set by an earlier check.
    std::optional<QString> label;
    if (item) {
        const auto running = m_info.constFind(QStringLiteral("CFBundleShortVersionString"));
        const std::optional<QString> version = running == m_info.constEnd() ? std::nullopt : running->asString();
        // With 1.4 running, an offered 1.4 of build 210 is labelled "1.4 (210)", while an offered
        // 1.5 is labelled "1.5".
        label = version && *version == item->displayVersion
                    ? QStringLiteral("%1 (%2)").arg(item->displayVersion, item->version)
                    : item->displayVersion;
    }
    QMetaObject::invokeMethod(
        this, [this, label] { setAvailableVersion(label); }, Qt::QueuedConnection);
}

void AppUpdater::setCanCheck(bool value)
{
    if (m_canCheck == value)
        return;
    m_canCheck = value;
    Q_EMIT canCheckChanged();
}

void AppUpdater::setAvailableVersion(const std::optional<QString> &label)
{
    if (m_availableVersion == label)
        return;
    m_availableVersion = label;
    Q_EMIT availableVersionChanged();
}

void AppUpdater::startSilentChecks()
{
    if (!hasFeed() || m_probeTask)
        return;
    // The task holds a guarded pointer to the updater but a plain one to the clock, so the clock
    // has to outlive the loop.
    m_probeTask = TaskHandle::start([self = QPointer<AppUpdater>(this), clock = &m_clock](CancelToken cancel) {
        return silentLoop(self, clock, std::move(cancel));
    });
}

// Parameters are taken by value because a coroutine keeps its own copies across suspensions, where
// references could dangle. The first check runs at once, and the interval follows each check.
QCoro::Task<void> AppUpdater::silentLoop(QPointer<AppUpdater> self, Clock *clock, CancelToken cancel)
{
    while (!cancel.stop_requested() && self) {
        co_await silentCheck(self, clock, cancel);
        co_await clock->sleepFor(silentInterval, cancel);
    }
}

QCoro::Task<void> AppUpdater::silentCheck(QPointer<AppUpdater> self, Clock *clock, CancelToken cancel)
{
    if (!self)
        co_return;
    if (!self->m_framework->automaticallyChecksForUpdates()) {
        qCInfo(lcSelfUpdate).noquote() << QStringLiteral("Silent update check skipped: automatic checks are off");
        co_return;
    }
    // Looks at most busyLooks times, sleeping after each busy look. If that were 3, it would give
    // up after the third sleep without a fourth look.
    for (int waits = 0; !self->m_framework->canCheck();) {
        co_await clock->sleepFor(busyWait, cancel);
        // The updater may have been destroyed during the sleep, so it is tested before the loop
        // condition uses it again.
        if (!self || cancel.stop_requested())
            co_return;
        if (++waits == busyLooks) {
            qCCritical(lcSelfUpdate).noquote()
                << QStringLiteral("Silent update check skipped: the update framework stayed busy for %1 s")
                       .arg(busyWait.count() * busyLooks);
            co_return;
        }
    }
    qCInfo(lcSelfUpdate).noquote() << QStringLiteral("Silent update check started");
    // Only starts the check; the answer arrives later through the delegate.
    self->m_framework->checkForUpdateInformation();
}

} // namespace quillmoss
