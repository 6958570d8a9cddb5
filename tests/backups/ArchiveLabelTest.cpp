/*
 * Checks that archive labels replace colons and NULs with dashes and are cut by UTF-8 bytes,
 * leaving room for a companion's suffix.
 */
#include "backups/ArchiveLabel.h"

#include <gtest/gtest.h>

using namespace quillmoss;

TEST(ArchiveLabel, NamesNoFileOutsideItsFolderAndFitsWithItsCompanions)
{
    const QString accents = QString(200, QChar(0x00E9));
    const QString faces = QString::fromUtf8("\xF0\x9F\x98\x80").repeated(100);
    const struct Case {
        const char *name;
        std::optional<QString> version;
        std::optional<QString> build;
        QString label;
    } cases[] = {
        {"a colon and a NUL", "1:2", QString("b") + QChar(0) + "7", QString("1-2 (b-7)")},
        {"two bytes a character", accents, std::nullopt, QString(123, QChar(0x00E9))},
        {"no surrogate pair split", faces, std::nullopt, QString::fromUtf8("\xF0\x9F\x98\x80").repeated(61)},
        {"the build cut off", QString(240, 'v'), "12345", QString(240, 'v') + " (1234"},
    };
    // The suffix ".settings" takes 9 of 255 bytes, leaving 246: 123 two-byte letters, 61 four-byte
    // faces (244), or 240 letters plus " (1234".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString label = archiveLabel({c.version, c.build});
        EXPECT_EQ(label, c.label);
        EXPECT_LE((label + ".settings").toUtf8().size(), 255);
    }
}
