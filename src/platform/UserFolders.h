#pragma once

#include <QString>

namespace quillmoss {

// The per-user folders the program keeps its files in, as QStandardPaths gives them (the XDG
// folders here, ~/Library/... on a Mac):
//   applicationSupport  <GenericDataLocation>/Quillmoss
//   userApplicationSupport  <GenericDataLocation>, where every app keeps its data folder
//   caches              <GenericCacheLocation>/Quillmoss
//   preferences         <GenericConfigLocation>/Quillmoss/Preferences
// The preferences folder stands in for ~/Library/Preferences: it holds one property list per
// defaults domain, ours and the other apps' domains we read. It sits under our own folder
// because no other program on Linux writes there.
//
// The folders are read from the environment once, when the object is built; nothing is
// created until a caller asks for it.
class UserFolders
{
public:
    enum class Create { No, Yes };

    UserFolders();

    // Each answers the folder's path. With Create::Yes the folder (and its parents) is made
    // first; the answer is empty when that fails, so no caller writes into a folder that
    // is not there.
    QString applicationSupport(Create create = Create::No) const;
    QString caches(Create create = Create::No) const;
    QString preferences(Create create = Create::No) const;
    QString userApplicationSupport() const { return m_userApplicationSupport; }

private:
    static QString prepared(const QString &folder, Create create);

    QString m_userApplicationSupport;
    QString m_applicationSupport;
    QString m_caches;
    QString m_preferences;
};

} // namespace quillmoss
