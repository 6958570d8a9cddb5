#pragma once

#include "platform/PropertyList.h"
#include "platform/PropertyValue.h"
#include "platform/StringsFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

namespace quillmoss::test {

// Builds an app bundle X.app in a folder for tests of the app scanner:
//
//     const QString app = AppBundleBuilder(QStringLiteral("Sample"))
//                             .shortVersion(QStringLiteral("1.2"))
//                             .universalExecutable({MachArchitecture::X86_64, MachArchitecture::Arm64})
//                             .localizedStrings(QStringLiteral("fr"), {{"CFBundleName", "Exemple"}})
//                             .build(folder);
//
// By default the Info.plist is XML with CFBundleIdentifier com.example.<name>, CFBundleName and
// CFBundleExecutable <name>, and the executable a thin arm64 Mach-O header.
class AppBundleBuilder
{
public:
    // The CPU types a Mach-O header names; any other value can be cast in.
    enum class MachArchitecture : uint32_t { X86_64 = 0x01000007, Arm64 = 0x0100000C };
    enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

    explicit AppBundleBuilder(QString name);

    AppBundleBuilder &identifier(const QString &identifier);
    AppBundleBuilder &name(const QString &name);
    AppBundleBuilder &shortVersion(const QString &version);
    AppBundleBuilder &version(const QString &version);
    // Also names the file written under Contents/MacOS.
    AppBundleBuilder &executable(const QString &executable);
    AppBundleBuilder &set(const QString &key, const PropertyValue &value);
    AppBundleBuilder &remove(const QString &key);
    AppBundleBuilder &infoPlistFormat(PropertyList::Format format);

    AppBundleBuilder &thinExecutable(MachArchitecture architecture);
    // A fat header (big-endian, magic 0xCAFEBABE) with one thin slice per architecture.
    AppBundleBuilder &universalExecutable(const QList<MachArchitecture> &architectures);
    AppBundleBuilder &executableBytes(const QByteArray &bytes);

    // A file under Contents/Resources; `path` is relative and may name subfolders.
    AppBundleBuilder &resource(const QString &path, const QByteArray &bytes);
    // Contents/Resources/<language>.lproj/InfoPlist.strings; UTF-16 is written with a mark.
    AppBundleBuilder &localizedStrings(const QString &language, const StringsFile::Strings &strings,
                                       TextEncoding encoding = TextEncoding::Utf8);
    AppBundleBuilder &pkgInfo(const QByteArray &bytes = QByteArrayLiteral("APPL????"));

    // Writes <folder>/<name>.app and answers its path. A failure to write is a fixture failure,
    // which fails the running test.
    QString build(const QString &folder) const;

    static QByteArray thinMachHeader(MachArchitecture architecture);
    static QByteArray universalMachHeader(const QList<MachArchitecture> &architectures);

private:
    QString m_bundleName;
    PropertyValue::Dictionary m_info;
    PropertyList::Format m_format = PropertyList::Format::Xml;
    QByteArray m_executable;
    QMap<QString, QByteArray> m_resources;
    std::optional<QByteArray> m_pkgInfo;
};

} // namespace quillmoss::test
