#include "records/BundleFacts.h"
#include "platform/PropertyList.h"
#include "records/MachHeader.h"
#include "support/AppBundleBuilder.h"
#include "support/Printers.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quillmoss;
using test::AppBundleBuilder;
using Arch = AppBundleBuilder::MachArchitecture;

namespace {

QByteArray bytes(std::initializer_list<unsigned> values)
{
    QByteArray out;
    for (const unsigned value : values)
        out.append(char(value));
    return out;
}

QByteArray bigEndian(std::initializer_list<std::uint32_t> words)
{
    QByteArray out;
    for (const std::uint32_t word : words) {
        for (const int shift : {24, 16, 8, 0})
            out.append(char((word >> shift) & 0xFF));
    }
    return out;
}

// A fat header declaring `count` slices whose entries all name arm64 and x86_64 alternately.
QByteArray fatHeader(std::uint32_t magic, std::uint32_t count, int entrySize, int entriesWritten)
{
    QByteArray out = bigEndian({magic, count});
    for (int i = 0; i < entriesWritten; ++i) {
        QByteArray entry = bigEndian({i % 2 ? cpuTypeX86_64 : cpuTypeArm64});
        entry.append(QByteArray(entrySize - 4, '\0'));
        out.append(entry);
    }
    return out;
}

QUrl bundleUrl(const QString &path)
{
    return QUrl::fromLocalFile(path);
}

} // namespace

TEST(MachHeader, ReadsThinAndFatHeadersWithinTheirBounds)
{
    const struct {
        const char *what;
        QByteArray bytes;
        QSet<CpuType> types;
    } cases[] = {
        {"thin 64-bit arm64", bytes({0xCF, 0xFA, 0xED, 0xFE, 0x0C, 0x00, 0x00, 0x01}), {cpuTypeArm64}},
        {"thin 32-bit x86", bytes({0xCE, 0xFA, 0xED, 0xFE, 0x07, 0x00, 0x00, 0x01, 0x03}), {cpuTypeX86_64}},
        {"thin magic without a type", bytes({0xCF, 0xFA, 0xED, 0xFE, 0x0C}), {}},
        {"big-endian thin header", bytes({0xFE, 0xED, 0xFA, 0xCF, 0x01, 0x00, 0x00, 0x0C}), {}},
        {"fewer than four bytes", bytes({0xCA, 0xFE, 0xBA}), {}},
        {"nothing", QByteArray(), {}},
        {"unknown magic", bytes({0x7F, 'E', 'L', 'F', 2, 1, 1, 0}), {}},
        {"universal",
         AppBundleBuilder::universalMachHeader({Arch::X86_64, Arch::Arm64}),
         {cpuTypeX86_64, cpuTypeArm64}},
        {"fat magic only", bigEndian({0xCAFEBABE}), {}},
        {"fat with no slices", bigEndian({0xCAFEBABE, 0}), {}},
        {"fat with 15 slices", fatHeader(0xCAFEBABE, 15, 20, 15), {cpuTypeArm64, cpuTypeX86_64}},
        {"fat declaring 16 slices", fatHeader(0xCAFEBABE, 16, 20, 16), {}},
        {"fat declaring a huge count", fatHeader(0xCAFEBABE, 0xFFFFFFFF, 20, 2), {}},
        {"64-bit fat, 32-byte entries", fatHeader(0xCAFEBABF, 2, 32, 2), {cpuTypeArm64, cpuTypeX86_64}},
        {"fat entries cut off after the first", fatHeader(0xCAFEBABE, 3, 20, 1) + bytes({0x01, 0x00}), {cpuTypeArm64}},
        {"second entry's type just fits",
         fatHeader(0xCAFEBABE, 2, 20, 1) + bigEndian({cpuTypeX86_64}),
         {cpuTypeArm64, cpuTypeX86_64}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(machOCPUTypes(c.bytes), c.types) << c.what;
}

TEST(BundleFacts, ExecutableUrlComesFromTheInfoPlistName)
{
    const QString folder = test::testRoot();
    const QString app =
        AppBundleBuilder(QStringLiteral("Sample")).executable(QStringLiteral("Sample Helper")).build(folder);
    EXPECT_EQ(AppScanner::executableURL(bundleUrl(app)),
              bundleUrl(app + QStringLiteral("/Contents/MacOS/Sample Helper")));
    // A trailing slash on the bundle URL makes no difference.
    EXPECT_EQ(AppScanner::executableURL(bundleUrl(app + QLatin1Char('/'))),
              bundleUrl(app + QStringLiteral("/Contents/MacOS/Sample Helper")));
}

TEST(BundleFacts, NoExecutableUrlForMissingOrUnusableNames)
{
    const QString folder = test::testRoot();
    const struct {
        const char *what;
        std::optional<PropertyValue> executable;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", PropertyValue(QString())},
        {"a number", PropertyValue(7)},
        {"a path out of the bundle", PropertyValue("../../../../etc/passwd")},
        {"a parent folder", PropertyValue("..")},
    };
    int index = 0;
    for (const auto &c : cases) {
        const QString path = AppBundleBuilder(QStringLiteral("Broken%1").arg(index++)).build(folder);
        // Written by hand: the builder would try to create the executable under the odd name.
        PropertyValue::Dictionary info{{QStringLiteral("CFBundleIdentifier"), PropertyValue("com.example.broken")}};
        if (c.executable)
            info.insert(QStringLiteral("CFBundleExecutable"), *c.executable);
        QFile file(path + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(PropertyList::write(PropertyValue(info), PropertyList::Format::Xml).value());
        file.close();
        const QUrl app = bundleUrl(path);
        EXPECT_EQ(AppScanner::executableURL(app), std::nullopt) << c.what;
        EXPECT_FALSE(AppScanner::runsOnlyOnAppleSilicon(app)) << c.what;
    }
    EXPECT_EQ(AppScanner::executableURL(bundleUrl(folder + QStringLiteral("/Missing.app"))), std::nullopt);
    EXPECT_EQ(AppScanner::executableURL(QUrl(QStringLiteral("https://example.com/Sample.app"))), std::nullopt);
}

TEST(BundleFacts, BrokenInfoPlistGivesNoExecutable)
{
    const QString app = AppBundleBuilder(QStringLiteral("Sample")).build(test::testRoot());
    for (const QByteArray &contents :
         {QByteArray("not a plist"), QByteArray(), QByteArray("<plist><array/></plist>")}) {
        QFile info(app + QStringLiteral("/Contents/Info.plist"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
        info.write(contents);
        info.close();
        EXPECT_EQ(AppScanner::executableURL(bundleUrl(app)), std::nullopt) << contents.constData();
    }
}

TEST(BundleFacts, AppleSiliconOnlyMeansArmWithoutIntel)
{
    const QString folder = test::testRoot();
    const struct {
        const char *name;
        QByteArray executable;
        bool armOnly;
    } cases[] = {
        {"ArmOnly", AppBundleBuilder::thinMachHeader(Arch::Arm64), true},
        {"IntelOnly", AppBundleBuilder::thinMachHeader(Arch::X86_64), false},
        {"Universal", AppBundleBuilder::universalMachHeader({Arch::X86_64, Arch::Arm64}), false},
        {"FatArmOnly", AppBundleBuilder::universalMachHeader({Arch::Arm64}), true},
        {"BigEndian", bytes({0xFE, 0xED, 0xFA, 0xCF, 0x01, 0x00, 0x00, 0x0C}), false},
        {"Empty", QByteArray(), false},
        {"Short", bytes({0xCF, 0xFA}), false},
    };
    for (const auto &c : cases) {
        const QUrl app =
            bundleUrl(AppBundleBuilder(QString::fromLatin1(c.name)).executableBytes(c.executable).build(folder));
        EXPECT_EQ(AppScanner::runsOnlyOnAppleSilicon(app), c.armOnly) << c.name;
    }
}

TEST(BundleFacts, ExecutableThatIsNoRegularFileIsNotRead)
{
    const QString app = AppBundleBuilder(QStringLiteral("Sample")).build(test::testRoot());
    const QString executable = app + QStringLiteral("/Contents/MacOS/Sample");
    ASSERT_TRUE(QFile::remove(executable));
    // A FIFO would block a plain open for ever, waiting for a writer that never comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(executable).constData(), 0600), 0);
    EXPECT_TRUE(AppScanner::executableCPUTypes(bundleUrl(app)).isEmpty());
    EXPECT_FALSE(AppScanner::runsOnlyOnAppleSilicon(bundleUrl(app)));
}
