#include "download/SparkleInstallAppFinder.h"

#include "core/FileDescriptor.h"
#include "download/ArchiveFormat.h"
#include "platform/SigningFacts.h"
#include "records/AppNameComparison.h"
#include "records/FolderListing.h"

#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace quillmoss::SparkleInstall {

namespace {

// The walk of findApp: depth first, in the order the file system lists each folder.
class AppSearch
{
public:
    AppSearch(QString folder, QString bundleIdentifier, const std::optional<NamingTriple> &naming)
        : m_root(QFileInfo(folder).canonicalFilePath() + u'/')
        , m_bundleIdentifier(std::move(bundleIdentifier))
        , m_naming(naming)
    {}

    // The wanted bundle, when found; the walk stops there.
    std::optional<QString> walk(const QString &folder)
    {
        const FolderListing listing = FolderListing::read(folder);
        for (const FolderListing::Entry &entry : listing.entries()) {
            const QString path = folder + u'/' + entry.name;
            if (ArchiveFormat::pathExtension(entry.name) == u"app") {
                if (entry.kind != FolderListing::Kind::link && isInside(path) && consider(path, entry.name))
                    return path;
            } else if (entry.kind == FolderListing::Kind::folder) {
                if (auto found = walk(path))
                    return found;
            }
        }
        return std::nullopt;
    }

    // A bundle of another identifier that is the installed app under a new major name.
    const std::optional<QString> &renamed() const { return m_renamed; }

    // Whether a bundle named `name` is the installed app under a new major name.
    bool isNewMajor(const QString &name) const
    {
        return m_naming
               && isNewMajorAppName(m_naming->installedFileName, name, m_naming->installedVersion,
                                    m_naming->offeredVersion);
    }

private:
    bool isInside(const QString &path) const { return QFileInfo(path).canonicalFilePath().startsWith(m_root); }

    bool consider(const QString &path, const QString &name)
    {
        if (ArchiveFormat::bundleIdentifier(path) == m_bundleIdentifier)
            return true;
        if (!m_renamed && isNewMajor(name))
            m_renamed = name;
        return false;
    }

private:
    QString m_root;
    QString m_bundleIdentifier;
    const std::optional<NamingTriple> &m_naming;
    std::optional<QString> m_renamed;
};

} // namespace

Result<QString, Failure> findApp(const QString &folder, const QString &bundleIdentifier,
                                 const std::optional<NamingTriple> &naming)
{
    if (FolderListing::read(folder).outcome() != FolderListing::Outcome::read)
        return fail(Failure(Failure::Case::noBundleInArchive));
    AppSearch search(folder, bundleIdentifier, naming);
    if (const auto candidate = search.walk(folder)) {
        const QString name = QFileInfo(*candidate).fileName();
        if (search.isNewMajor(name))
            return fail(Failure::newMajorApp(name));
        return *candidate;
    }
    if (search.renamed())
        return fail(Failure::newMajorApp(*search.renamed()));
    return fail(Failure(Failure::Case::noBundleInArchive));
}

AppsInFolder listApps(const QString &folder, const QString &bundleIdentifier, const AppScanner::Scanner &scanner)
{
    AppsInFolder answer;
    if (const auto found = findApp(folder, bundleIdentifier, std::nullopt))
        answer.app = scanner.readApp(QUrl::fromLocalFile(*found), true);
    for (const QString &app : ArchiveFormat::findApps(folder, ArchiveFormat::appVisitLimit)) {
        answer.apps.append({QFileInfo(app).fileName(), ArchiveFormat::bundleIdentifier(app).value_or(QString()),
                            SigningFacts::teamIdentifier(QUrl::fromLocalFile(app))});
    }
    return answer;
}

bool isZipFile(const QString &file)
{
    const FileDescriptor fd = FileDescriptor::open(file, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return false;
    char head[4] = {};
    ssize_t got = 0;
    while (got < 4) {
        const ssize_t n = ::read(fd.get(), head + got, size_t(4 - got));
        if (n <= 0)
            break;
        got += n;
    }
    return got == 4 && QByteArrayView(head, 4) == QByteArrayView("PK\x03\x04");
}

} // namespace quillmoss::SparkleInstall
