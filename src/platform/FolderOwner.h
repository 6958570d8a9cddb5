#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

#include <sys/types.h>

namespace quillmoss {

// Which process made a folder of ours, and what for, kept in a small file inside the folder.
// A sweep of leftovers asks the process table whether that process still runs: a folder whose
// maker is gone is left over.
class FolderOwner
{
public:
    // The record's name in the folder. Hidden, and never taken by a download saved there.
    static constexpr QStringView recordName = u".quillmoss-owner";

    // Records this process as the folder's maker, with `facts` beside its id; false when the
    // record could not be written.
    static bool record(const QString &folder, const QJsonObject &facts = {});
    // The record in `folder`; nothing when there is none, it is not a plain file or it does
    // not read as one.
    static std::optional<FolderOwner> read(const QString &folder);

    pid_t pid = 0;
    // What the maker added, as it wrote it.
    QJsonObject facts;
};

} // namespace quillmoss
