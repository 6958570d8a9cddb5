#include "records/SettingsEnums.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {
QString localized(const char *english)
{
    return QCoreApplication::translate("Quillmoss", english);
}
} // namespace

QString title(Appearance value)
{
    switch (value) {
    case Appearance::system:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "System"));
    case Appearance::light:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Light"));
    case Appearance::dark:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Dark"));
    }
    return {};
}

QString title(ScanInterval value)
{
    switch (value) {
    case ScanInterval::hourly:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Hourly"));
    case ScanInterval::sixHours:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "6 hours"));
    case ScanInterval::daily:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Daily"));
    case ScanInterval::manually:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Manually"));
    }
    return {};
}

QString title(AutonomyLevel value)
{
    switch (value) {
    case AutonomyLevel::nothing:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Nothing without me"));
    case AutonomyLevel::securityOnly:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Critical updates only"));
    case AutonomyLevel::everything:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Everything, quietly"));
    }
    return {};
}

QString title(ConcurrentUpdates value)
{
    switch (value) {
    case ConcurrentUpdates::automatic:
        return localized(QT_TRANSLATE_NOOP("Quillmoss", "Automatic"));
    case ConcurrentUpdates::one:
        return QStringLiteral("1");
    case ConcurrentUpdates::two:
        return QStringLiteral("2");
    case ConcurrentUpdates::three:
        return QStringLiteral("3");
    }
    return {};
}

namespace ConcurrentUpdatesSetting {

ConcurrentUpdates current(const UserDefaults &defaults)
{
    const auto stored = defaults.stringValue(QString::fromUtf16(key));
    if (!stored)
        return ConcurrentUpdates::automatic;
    return fromRawValue<ConcurrentUpdates>(*stored).value_or(ConcurrentUpdates::automatic);
}

int workerCount(ConcurrentUpdates value, std::uint64_t physicalMemory)
{
    constexpr std::uint64_t eightGiB = 8ull * 1024 * 1024 * 1024;
    switch (value) {
    case ConcurrentUpdates::one:
        return 1;
    case ConcurrentUpdates::two:
        return 2;
    case ConcurrentUpdates::three:
        return 3;
    case ConcurrentUpdates::automatic:
        break;
    }
    return physicalMemory <= eightGiB ? 1 : 2;
}

} // namespace ConcurrentUpdatesSetting

} // namespace quillmoss
