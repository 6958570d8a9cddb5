#pragma once

#include "backups/DataManifest.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace quillmoss {

// What one data backup holds, told from its manifest alone: a line per copied folder and the
// names that were left out of the copy. Reads no files.
class DataContents
{
public:
    // "Application Support/<folder> · <size> · <count> files".
    static QString locationLine(const DataBackup::Location &location, const QLocale &locale);
    // One line per location, in the manifest's order.
    static QStringList lines(const DataBackup::Manifest &manifest, const QLocale &locale);
    // The skipped names of every location, each once, without ".DS_Store", in code-point order.
    static QStringList leftOutNames(const DataBackup::Manifest &manifest);
    // "Left out: " and those names as a list in `locale`; empty when none are left.
    static QString leftOutLine(const DataBackup::Manifest &manifest, const QLocale &locale);
};

} // namespace quillmoss
