#pragma once

#include "support/FileMetadata.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quillmoss::test {

// A file of app data with its modification time to the nanosecond.
inline void writeDataFile(const QString &path, const QByteArray &bytes, qint64 modified = 1'700'000'000'000'000'000)
{
    ASSERT_TRUE(writeFile(path, bytes));
    ASSERT_TRUE(setFileTimes(path, modified, modified)) << path.toStdString();
}

// A file of `size` bytes that takes no room on disk.
inline void writeSparseFile(const QString &path, qint64 size)
{
    ASSERT_TRUE(writeFile(path, {}));
    QFile file(path);
    ASSERT_TRUE(file.resize(size)) << path.toStdString();
}

inline void makeLink(const QString &text, const QString &link)
{
    ASSERT_TRUE(QFile::link(text, link)) << link.toStdString();
}

} // namespace quillmoss::test
