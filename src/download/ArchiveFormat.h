#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillmoss {

// What kind of archive a download is, and what the folder it was unpacked into (or a disk
// image's volume) holds. Nothing here extracts or writes anything.
//
// Everything it reads is outside input, so nothing fails its caller: a file, folder or
// property list that cannot be read is absent or empty. A symbolic link is never taken for an
// app, a package or a disk image, and no walk follows one: a link planted in a download and
// pointing at the installed app would otherwise pass every later check and be swapped in.
//
// The walks are blocking file-system work: call them off the main thread.
struct ArchiveFormat {
    enum class Case { zip, tar, appleArchive, package, diskImage };

    // An installer inside an unpacked download.
    struct Nested {
        enum class Kind { package, diskImage };
        Kind kind;
        QString path;

        friend bool operator==(const Nested &, const Nested &) = default;
    };

    // Detection reads this much from the start and from the end of a file.
    static constexpr qsizetype probeBytes = 512;
    // The walks' bounds, as the unpacking code calls them.
    static constexpr int appVisitLimit = 5000;
    static constexpr int packageVisitLimit = 2000;
    static constexpr int packageMaxDepth = 6;
    static constexpr int nestedDepth = 3;

    // By the file's first and last 512 bytes, then by its name; a file that is not
    // recognised (or cannot be read, or is no regular file) by either is a disk image.
    static Case detect(const QString &file);
    // `head` and `tail` are empty when there are none; `extension` is lower-case.
    static Case classify(QByteArrayView head, QByteArrayView tail, const QString &extension);

    // A package anywhere within `depth` folders below `folder`, else a disk image.
    static std::optional<Nested> findNested(const QString &folder, int depth);
    // The first item whose lower-case extension is in `extensions`: a folder's own entries in
    // name order first, then its subfolders (bundles and "__MACOSX" left out) with depth - 1.
    static std::optional<QString> findFile(const QString &folder, const QStringList &extensions, int depth);
    // Where a package named by a path relative to `root` really is, links resolved: absent
    // for an absolute path, a ".." component, a name that is no package, nothing there, or a
    // place outside `root` once resolved.
    static std::optional<QString> resolveInside(const QString &relativePath, const QString &root);
    // Packages below `folder` in name order, appended to `found`, stopping once there are two
    // or `visited` passes `visitLimit`. Packages are not looked into; links are skipped.
    static void collectPackages(const QString &folder, int depth, int maxDepth, QStringList &found, int &visited,
                                int visitLimit);

    // Every app bundle below `folder` (apps, packages, frameworks and plug-in bundles not
    // looked into), in name order, the walk ending once it has seen `visitLimit` entries.
    static QStringList findApps(const QString &folder, int visitLimit);
    // "CFBundleIdentifier" of the bundle's Info.plist (XML or binary), when it is text.
    static std::optional<QString> bundleIdentifier(const QString &bundle);
    // The name (without ".app") of the first app below `folder` that is not the one with
    // `bundleIdentifier`, apps inside "__MACOSX" aside.
    static std::optional<QString> otherAppName(const QString &folder, const QString &bundleIdentifier);

    // By last path component, in plain text order (capitals first); equal names keep their order.
    static QStringList sortByName(QStringList paths);
    // What follows the last "." of the path's last component, as written; empty when there
    // is none or the name only starts with it.
    static QString pathExtension(const QString &path);
};

// The case's name, as written above ("zip", "appleArchive", ...).
QString rawValue(ArchiveFormat::Case format);

} // namespace quillmoss
