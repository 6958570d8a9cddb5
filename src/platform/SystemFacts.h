#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

#include <compare>
#include <cstdint>

namespace quillmoss {

// A macOS version as numbers; "15.0" is {15, 0, 0}.
struct MacOSVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    friend auto operator<=>(const MacOSVersion &, const MacOSVersion &) = default;
};

// What the program knows about the machine it acts on. There is no macOS here, so the
// version is configured; the processor kind comes from uname unless overridden.
class SystemFacts
{
    Q_GADGET

public:
    // macOS "15.0", the machine uname reports.
    SystemFacts();

    // As above, then QUILLMOSS_MACOS_VERSION and QUILLMOSS_MACHINE when set. A version that
    // does not parse is ignored with a warning and the default stays.
    static SystemFacts fromEnvironment();

    QString macOSVersionText() const { return m_versionText; }
    MacOSVersion macOSVersion() const { return m_version; }
    // Accepts "major", "major.minor" or "major.minor.patch" (digits only); answers false and
    // changes nothing otherwise.
    bool setMacOSVersion(const QString &text);

    // The machine name as uname gives it ("x86_64", "aarch64"), unless overridden.
    QString machine() const { return m_machine; }
    void setMachine(const QString &machine);
    // True for "aarch64" and "arm64".
    bool isAppleSilicon() const;

    // Installed memory in bytes; 0 when the system does not say.
    std::uint64_t physicalMemory() const;

    QLocale locale() const;

private:
    QString m_versionText;
    MacOSVersion m_version;
    QString m_machine;
};

} // namespace quillmoss
