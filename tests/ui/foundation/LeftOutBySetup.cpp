#include "LeftOutBySetup.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace quillmoss::test {

void leftOutBySetup(const char *folder)
{
    QFile note(QStringLiteral(QUILLMOSS_SOURCE_DIR "/%1/LEFT-OUT").arg(QString::fromLatin1(folder)));
    if (!note.open(QIODevice::ReadOnly)) {
        FAIL() << "the build carries nothing of " << folder
               << "/ and setup left no note why: run scripts/setup, then build again";
    }
    GTEST_SKIP() << note.readAll().trimmed().toStdString();
}

} // namespace quillmoss::test
