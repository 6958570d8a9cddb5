#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace quillmoss;
using namespace quillmoss::test;

namespace {

using Architecture = AppBundleBuilder::MachArchitecture;

constexpr auto contentsOf = readFile;

uint32_t bigEndianAt(const QByteArray &bytes, qsizetype at)
{
    uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

uint32_t littleEndianAt(const QByteArray &bytes, qsizetype at)
{
    uint32_t value = 0;
    for (qsizetype i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

} // namespace

TEST(AppBundleBuilder, WritesABundleTheReadersUnderstand)
{
    const QString app = AppBundleBuilder(QStringLiteral("Sample"))
                            .shortVersion(QStringLiteral("2.1"))
                            .version(QStringLiteral("210"))
                            .executable(QStringLiteral("SampleBin"))
                            .set(QStringLiteral("LSMinimumSystemVersion"), "12.0")
                            .infoPlistFormat(PropertyList::Format::Binary)
                            .localizedStrings(QStringLiteral("fr"), {{"CFBundleName", "Exemple \"β\""}},
                                              AppBundleBuilder::TextEncoding::Utf16LE)
                            .resource(QStringLiteral("Icons/app.icns"), "icns")
                            .pkgInfo()
                            .build(testRoot());
    EXPECT_EQ(app, testRoot() + QStringLiteral("/Sample.app"));

    const QByteArray infoBytes = contentsOf(app + QStringLiteral("/Contents/Info.plist"));
    EXPECT_TRUE(infoBytes.startsWith("bplist00"));
    const auto info = PropertyList::read(infoBytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->value("CFBundleIdentifier")->asString(), QStringLiteral("com.example.Sample"));
    EXPECT_EQ(info->value("CFBundleName")->asString(), QStringLiteral("Sample"));
    EXPECT_EQ(info->value("CFBundleShortVersionString")->asString(), QStringLiteral("2.1"));
    EXPECT_EQ(info->value("CFBundleVersion")->asString(), QStringLiteral("210"));
    EXPECT_EQ(info->value("LSMinimumSystemVersion")->asString(), QStringLiteral("12.0"));

    const QString executable = app + QStringLiteral("/Contents/MacOS/SampleBin");
    EXPECT_TRUE(QFileInfo(executable).isExecutable());
    const QByteArray header = contentsOf(executable);
    ASSERT_EQ(header.size(), 32);
    EXPECT_EQ(littleEndianAt(header, 0), 0xFEEDFACFu);
    EXPECT_EQ(littleEndianAt(header, 4), 0x0100000Cu);

    const QByteArray stringsBytes = contentsOf(app + QStringLiteral("/Contents/Resources/fr.lproj/InfoPlist.strings"));
    EXPECT_TRUE(stringsBytes.startsWith("\xFF\xFE"));
    EXPECT_EQ(StringsFile::read(stringsBytes), StringsFile::Strings({{"CFBundleName", "Exemple \"β\""}}));
    EXPECT_EQ(contentsOf(app + QStringLiteral("/Contents/Resources/Icons/app.icns")), "icns");
    EXPECT_EQ(contentsOf(app + QStringLiteral("/Contents/PkgInfo")), "APPL????");
}

TEST(AppBundleBuilder, UniversalHeaderListsEachSliceAtItsOffset)
{
    const QByteArray fat = AppBundleBuilder::universalMachHeader({Architecture::X86_64, Architecture::Arm64});
    EXPECT_EQ(bigEndianAt(fat, 0), 0xCAFEBABEu);
    ASSERT_EQ(bigEndianAt(fat, 4), 2u);
    const uint32_t expectedTypes[] = {0x01000007, 0x0100000C};
    for (int i = 0; i < 2; ++i) {
        const qsizetype record = 8 + 20 * i;
        EXPECT_EQ(bigEndianAt(fat, record), expectedTypes[i]);
        const uint32_t offset = bigEndianAt(fat, record + 8);
        const uint32_t size = bigEndianAt(fat, record + 12);
        ASSERT_LE(qsizetype(offset + size), fat.size());
        EXPECT_EQ(offset % (1u << bigEndianAt(fat, record + 16)), 0u);
        EXPECT_EQ(littleEndianAt(fat, offset), 0xFEEDFACFu);
        EXPECT_EQ(littleEndianAt(fat, offset + 4), expectedTypes[i]);
    }
}

TEST(AppBundleBuilder, LeavesOutRemovedKeysAndOptionalFiles)
{
    const QString app = AppBundleBuilder(QStringLiteral("Bare"))
                            .remove(QStringLiteral("CFBundleIdentifier"))
                            .executableBytes("#!/bin/sh\n")
                            .build(testRoot());
    const auto info = PropertyList::readFile(app + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->value("CFBundleIdentifier"));
    EXPECT_EQ(contentsOf(app + QStringLiteral("/Contents/MacOS/Bare")), "#!/bin/sh\n");
    EXPECT_FALSE(QFile::exists(app + QStringLiteral("/Contents/PkgInfo")));
}
