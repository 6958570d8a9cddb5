#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillmoss::test {

// The whole file; empty when it is missing or cannot be read.
QByteArray readFile(const QString &path);

// Makes the file's folders and writes `bytes` as its whole contents, in place. A failure is
// reported as a fixture failure (in a test: a failure of the running test), naming the file
// and the reason, and answers false.
bool writeFile(const QString &path, const QByteArray &bytes);

// As writeFile, but the bytes go to a new file renamed over the old one, so a program still
// reading the old one (a running script) keeps it whole.
bool replaceFile(const QString &path, const QByteArray &bytes);

// Every item below `folder` with its mode and bytes (a link: its target), sorted: a folder
// compared before and after shows any change.
QStringList folderSnapshot(const QString &folder);

} // namespace quillmoss::test
