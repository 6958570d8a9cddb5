#include "support/AppBundleBuilder.h"

#include "support/FixtureFailure.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QStringEncoder>

namespace quillmoss::test {

namespace {

const QString bundleExecutableKey = QStringLiteral("CFBundleExecutable");

void appendUint32(QByteArray &out, uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out.append(char((value >> shift) & 0xFF));
    }
}

#include "support/FixtureFailure.h"
#include "support/TestFiles.h"

QString quoted(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'"', QStringLiteral("\\\""))
        .replace(u'\n', QStringLiteral("\\n"));
    return u'"' + text + u'"';
}

} // namespace

AppBundleBuilder::AppBundleBuilder(QString name)
    : m_bundleName(std::move(name))
{
    identifier(QStringLiteral("com.example.") + m_bundleName);
    this->name(m_bundleName);
    executable(m_bundleName);
    thinExecutable(MachArchitecture::Arm64);
}

AppBundleBuilder &AppBundleBuilder::identifier(const QString &identifier)
{
    return set(QStringLiteral("CFBundleIdentifier"), identifier);
}

AppBundleBuilder &AppBundleBuilder::name(const QString &name)
{
    return set(QStringLiteral("CFBundleName"), name);
}

AppBundleBuilder &AppBundleBuilder::shortVersion(const QString &version)
{
    return set(QStringLiteral("CFBundleShortVersionString"), version);
}

AppBundleBuilder &AppBundleBuilder::version(const QString &version)
{
    return set(QStringLiteral("CFBundleVersion"), version);
}

AppBundleBuilder &AppBundleBuilder::executable(const QString &executable)
{
    return set(bundleExecutableKey, executable);
}

AppBundleBuilder &AppBundleBuilder::set(const QString &key, const PropertyValue &value)
{
    m_info.insert(key, value);
    return *this;
}

AppBundleBuilder &AppBundleBuilder::remove(const QString &key)
{
    m_info.remove(key);
    return *this;
}

AppBundleBuilder &AppBundleBuilder::infoPlistFormat(PropertyList::Format format)
{
    m_format = format;
    return *this;
}

AppBundleBuilder &AppBundleBuilder::thinExecutable(MachArchitecture architecture)
{
    return executableBytes(thinMachHeader(architecture));
}

AppBundleBuilder &AppBundleBuilder::universalExecutable(const QList<MachArchitecture> &architectures)
{
    return executableBytes(universalMachHeader(architectures));
}

AppBundleBuilder &AppBundleBuilder::executableBytes(const QByteArray &bytes)
{
    m_executable = bytes;
    return *this;
}

AppBundleBuilder &AppBundleBuilder::resource(const QString &path, const QByteArray &bytes)
{
    m_resources.insert(path, bytes);
    return *this;
}

AppBundleBuilder &AppBundleBuilder::localizedStrings(const QString &language, const StringsFile::Strings &strings,
                                                     TextEncoding encoding)
{
    QString text;
    for (auto entry = strings.cbegin(); entry != strings.cend(); ++entry)
        text += quoted(entry.key()) + QStringLiteral(" = ") + quoted(entry.value()) + QStringLiteral(";\n");
    QByteArray bytes;
    if (encoding == TextEncoding::Utf8) {
        bytes = text.toUtf8();
    } else {
        QStringEncoder encoder(encoding == TextEncoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                               QStringEncoder::Flag::WriteBom);
        bytes = encoder.encode(text);
    }
    return resource(language + QStringLiteral(".lproj/InfoPlist.strings"), bytes);
}

AppBundleBuilder &AppBundleBuilder::pkgInfo(const QByteArray &bytes)
{
    m_pkgInfo = bytes;
    return *this;
}

QString AppBundleBuilder::build(const QString &folder) const
{
    const QString bundle = folder + u'/' + m_bundleName + QStringLiteral(".app");
    const QString contents = bundle + QStringLiteral("/Contents");
    const auto info = PropertyList::write(PropertyValue(m_info), m_format);
    if (!info)
        reportFixtureFailure(QStringLiteral("the Info.plist of %1 cannot be written").arg(m_bundleName));
    writeFile(contents + QStringLiteral("/Info.plist"), info.value_or(QByteArray()));

    const auto named = m_info.constFind(bundleExecutableKey);
    const QString executable = named != m_info.cend() ? named->asString().value_or(m_bundleName) : m_bundleName;
    const QString executablePath = contents + QStringLiteral("/MacOS/") + executable;
    writeFile(executablePath, m_executable);
    QFile::setPermissions(executablePath,
                          QFile::permissions(executablePath) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);

    for (auto resource = m_resources.cbegin(); resource != m_resources.cend(); ++resource)
        writeFile(contents + QStringLiteral("/Resources/") + resource.key(), resource.value());
    if (m_pkgInfo)
        writeFile(contents + QStringLiteral("/PkgInfo"), *m_pkgInfo);
    return bundle;
}

QByteArray AppBundleBuilder::thinMachHeader(MachArchitecture architecture)
{
    // mach_header_64 in the CPU's (little-endian) byte order: an executable with no load commands.
    const uint32_t subtype = architecture == MachArchitecture::X86_64 ? 3 : 0; // *_ALL
    QByteArray header;
    for (const uint32_t field : {0xFEEDFACFu, uint32_t(architecture), subtype, 2u /* MH_EXECUTE */, 0u, 0u, 0u, 0u})
        appendUint32(header, field, false);
    return header;
}

QByteArray AppBundleBuilder::universalMachHeader(const QList<MachArchitecture> &architectures)
{
    // fat_header and fat_arch records are big-endian; slices start on 4 KiB boundaries.
    constexpr uint32_t alignment = 12;
    constexpr uint32_t sliceStride = 1u << alignment;
    QByteArray out;
    appendUint32(out, 0xCAFEBABE, true);
    appendUint32(out, uint32_t(architectures.size()), true);
    QList<QByteArray> slices;
    for (qsizetype i = 0; i < architectures.size(); ++i) {
        const QByteArray slice = thinMachHeader(architectures[i]);
        const uint32_t subtype = architectures[i] == MachArchitecture::X86_64 ? 3 : 0;
        for (const uint32_t field :
             {uint32_t(architectures[i]), subtype, uint32_t(i + 1) * sliceStride, uint32_t(slice.size()), alignment})
            appendUint32(out, field, true);
        slices.append(slice);
    }
    for (qsizetype i = 0; i < slices.size(); ++i) {
        out.append(QByteArray((i + 1) * sliceStride - out.size(), '\0'));
        out.append(slices[i]);
    }
    return out;
}

} // namespace quillmoss::test
