/*
 * Prepares the surroundings a command needs to work on a sample Mac in place of the user's own.
 * prepareSampleMac splits a temporary folder in two and leaves the work to prepareSampleMacIn,
 * which redirects the XDG folders, writes app data, writes the Mac and then points the trust store
 * at it. These steps change the environment of the whole process, so they belong before code that
 * reads those variables. addSampleTools needs a Mac already written, and the sample language is
 * process-wide state that must be set before applySampleLanguage copies it into the settings.
 */
#include "InspectSample.h"

#include "support/FakeToolManagers.h"
#include "support/SampleServiceAddresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <stdexcept>

using namespace quillmoss;

namespace {

// One buffered stream for the process: text appears when the buffer fills, on a flush or at normal
// exit.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// With the folder /t/user, XDG_DATA_HOME becomes /t/user/data, and so on. It stops at the first
// failure, and variables set by then stay set.
bool keepFoldersIn(const QString &folder)
{
    const struct {
        const char *variable;
        const char *below;
    } folders[] = {{"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/cache"}, {"XDG_CONFIG_HOME", "/config"}};
    for (const auto &f : folders) {
        const QString path = folder + QString::fromLatin1(f.below);
        if (!QDir().mkpath(path) || !qputenv(f.variable, QFile::encodeName(path)))
            return false;
    }
    return true;
}

// Two of the sample's apps keep data in their folders below `support` (a cache among it, which
// data backups leave out); the others keep none.
bool writeSampleAppData(const QString &support)
{
    const struct {
        const char *path;
        qsizetype bytes;
    } files[] = {
        {"com.example.notekeeper/Notes.sqlite", 48'000},
        {"com.example.notekeeper/Attachments/sketch.png", 12'500},
        {"com.example.notekeeper/Caches/thumbnails.db", 30'000},
        {"com.example.chatter/Messages/history.db", 240'000},
    };
    for (const auto &f : files) {
        const QString path = support + u'/' + QString::fromLatin1(f.path);
        QFile file(path);
        // The order matters: the parent folder must exist before the file can be opened, and a
        // short write counts as failure.
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
            || file.write(QByteArray(f.bytes, 'd')) != f.bytes)
            return false;
    }
    return true;
}

// The language the gallery asked the sample Macs to speak; empty for their own default.
QString &sampleLanguage()
{
    static QString code;
    return code;
}

} // namespace

void setSampleLanguage(const QString &code)
{
    sampleLanguage() = code;
}

void applySampleLanguage(UserDefaults &defaults)
{
    // With no language chosen the key is left untouched, not set to an empty string.
    if (!sampleLanguage().isEmpty())
        defaults.setString(QStringLiteral("appLanguage"), sampleLanguage());
}

ServiceAddresses sampleServices(const test::SampleFeeds &feeds)
{
    return test::sampleServiceAddresses(feeds);
}

std::optional<test::SampleMac> prepareSampleMac(const QTemporaryDir &folder, const test::SampleFeeds &feeds)
{
    if (!folder.isValid()) {
        err() << "quillmoss-inspect: cannot make a temporary folder for the sample Mac\n";
        return std::nullopt;
    }
    // Both halves lie inside the temporary folder, which by default is deleted with its
    // QTemporaryDir, so `folder` has to outlive the use of the returned Mac.
    return prepareSampleMacIn(folder.path() + QStringLiteral("/user"), folder.path() + QStringLiteral("/mac"), feeds);
}

bool keepUserFoldersIn(const QString &folder)
{
    if (keepFoldersIn(folder))
        return true;
    err() << "quillmoss-inspect: cannot keep the program's own folders in " << folder << '\n';
    return false;
}

std::optional<test::SampleMac> prepareSampleMacIn(const QString &userFolder, const QString &macFolder,
                                                  const test::SampleFeeds &feeds)
{
    if (!keepUserFoldersIn(userFolder))
        return std::nullopt;
    // "/data" has to match the folder keepFoldersIn gives XDG_DATA_HOME, or the program would not
    // find these files.
    if (!writeSampleAppData(userFolder + QStringLiteral("/data"))) {
        err() << "quillmoss-inspect: cannot write the sample apps' data under " << userFolder << '\n';
        return std::nullopt;
    }
    auto mac = test::SampleMac::write(macFolder, feeds.origin());
    if (!mac) {
        err() << "quillmoss-inspect: cannot write the sample Mac under " << macFolder << '\n';
        return std::nullopt;
    }
    // The apps' seals count only where their developer key is trusted.
    if (!qputenv("QUILLMOSS_TRUST_STORE", QFile::encodeName(mac->trustStore))) {
        err() << "quillmoss-inspect: cannot point the check at the sample Mac's trust store\n";
        return std::nullopt;
    }
    return mac;
}

bool addSampleTools(const test::SampleMac &mac, const QString &folder)
{
    try {
        const test::FakeToolManagers tools(mac.systemRoot, folder);
        // Thrown so that a failing qputenv ends in the same message and false as an exception from
        // the constructor above.
        if (!qputenv("SHELL", QFile::encodeName(tools.loginShell())) || !qputenv("HOME", QFile::encodeName(mac.home)))
            throw std::runtime_error("cannot point SHELL and HOME at the sample Mac");
    } catch (const std::exception &failure) {
        err() << "quillmoss-inspect: " << failure.what() << '\n';
        return false;
    }
    return true;
}
