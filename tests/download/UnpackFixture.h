#pragma once

#include "download/SparkleInstallUnpack.h"
#include "platform/LibarchiveExtractor.h"
#include "platform/SevenZipDiskImageMounter.h"
#include "platform/SystemPaths.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace quillmoss::test {

// Unpacking with the real stand-ins (libarchive in-process, 7-Zip for disk images) into a
// fresh folder "unpacked" of the test's own. No free-space margin, so a full disk on the
// test machine does not look like an archive bomb.
class UnpackFixture : public ::testing::Test
{
public:
    // A bundle "<name>.app" with `identifier` in `folder`.
    static QString app(const QString &folder, const QString &name, const QString &identifier);
    // A flat installer package's bytes.
    static QByteArray packageBytes();

protected:
    void SetUp() override;

    Result<QString, SparkleInstall::StepError>
    unpack(const QString &file, const QString &bundleIdentifier = QStringLiteral("com.example.notes"),
           const std::optional<SparkleInstall::NamingTriple> &naming = {}, const QStringList &hints = {});

    // The answer as one line: "app <path>", "package <path>" (paths below the test root), the
    // failure's case and text, or "file error <path>".
    static QString describe(const Result<QString, SparkleInstall::StepError> &answer);

    // A folder of the test's own, made by `fill`, and a disk image of it.
    QString diskImage(const QString &name, const std::function<void(const QString &)> &fill);
    // Everything in the unpack folder, relative names, hidden ones included.
    QStringList leftInFolder() const;

    SystemPaths paths;
    LibarchiveExtractor extractor{0};
    SevenZipDiskImageMounter mounter{paths, 0};
    QString folder;
};

} // namespace quillmoss::test
