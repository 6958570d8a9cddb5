#include "platform/SystemFacts.h"

#include "platform/PlatformLog.h"

#include <QStringList>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace quillmoss {

namespace {

std::optional<MacOSVersion> parseVersion(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() > 3)
        return std::nullopt;
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        // toInt alone would take "+1" or " 1".
        if (part.isEmpty() || part.size() > 6
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        numbers[i] = part.toInt();
    }
    return MacOSVersion{numbers[0], numbers[1], numbers[2]};
}

QString unameMachine()
{
    utsname name{};
    if (::uname(&name) != 0)
        return {};
    return QString::fromLatin1(name.machine);
}

} // namespace

SystemFacts::SystemFacts()
    : m_versionText(QStringLiteral("15.0"))
    , m_version{15, 0, 0}
    , m_machine(unameMachine())
{}

SystemFacts SystemFacts::fromEnvironment()
{
    SystemFacts facts;
    const QString version = qEnvironmentVariable("QUILLMOSS_MACOS_VERSION");
    if (!version.isEmpty() && !facts.setMacOSVersion(version))
        qCWarning(lcPlatform) << "QUILLMOSS_MACOS_VERSION is not a version, keeping" << facts.macOSVersionText() << ":"
                              << version;
    const QString machine = qEnvironmentVariable("QUILLMOSS_MACHINE");
    if (!machine.isEmpty())
        facts.setMachine(machine);
    return facts;
}

bool SystemFacts::setMacOSVersion(const QString &text)
{
    const auto version = parseVersion(text);
    if (!version)
        return false;
    m_versionText = text;
    m_version = *version;
    return true;
}

void SystemFacts::setMachine(const QString &machine)
{
    m_machine = machine;
}

bool SystemFacts::isAppleSilicon() const
{
    return m_machine == QLatin1String("aarch64") || m_machine == QLatin1String("arm64");
}

std::uint64_t SystemFacts::physicalMemory() const
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

QLocale SystemFacts::locale() const
{
    return QLocale::system();
}

} // namespace quillmoss
