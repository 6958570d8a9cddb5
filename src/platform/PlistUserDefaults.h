#pragma once

#include "core/SerialFileWriter.h"
#include "platform/UserDefaults.h"

#include <memory>

namespace quillmoss {

// A defaults domain kept as one binary property list, "<folder>/<domain>.plist", as macOS keeps
// ~/Library/Preferences. Binary, because its dates keep their fractions of a second.
//
// The file is read once, when the store is opened. A change is held in memory at once, and
// reads answer it from there; the file follows off the calling thread: one writer of the domain
// writes the latest state, atomically (a unique temporary file in the same folder, flushed, then
// renamed over the old one), so a burst of changes costs one or two writes and a reader or a
// crash finds the old file or the new one. A value a property list cannot hold is refused at
// once. When the file cannot be written, `writeFailed` and the log say so, the values stay in
// memory, and the next change (or a flush) writes them all again. Closing the store flushes.
//
// A missing file is an empty domain. A file that exists but cannot be read is moved aside
// ("<domain>.plist.unreadable", or "...unreadable-2" and on) and the store starts empty; if it
// cannot be moved, the store refuses every change rather than overwrite it. A read-only store
// (another app's domain) never touches its file.
//
// Domain names become file names: empty names, names containing "/" or NUL, names starting with
// "." and names longer than 200 bytes are refused. A refused domain opens as an empty store that
// refuses every change and touches no file.
class PlistUserDefaults final : public UserDefaults
{
    Q_OBJECT
public:
    // `writeFile` replaces the domain's file; the default is AtomicFile::write, creating the folder.
    static std::unique_ptr<PlistUserDefaults> open(const QString &folder, const QString &domain,
                                                   Access access = Access::ReadWrite,
                                                   SerialFileWriter::WriteFile writeFile = {});

    // The global domain ("NSGlobalDomain", file ".GlobalPreferences.plist"), read-only. When its
    // file holds no "AppleLanguages", that key answers the languages of the locale environment
    // as it is when the store is opened: LANGUAGE (a colon-separated list), else the first
    // non-empty one of LC_ALL, LC_MESSAGES, LANG. "de_DE.UTF-8" gives "de-DE"; "C", "POSIX" and
    // anything that is no language tag give nothing, and with no language the key is absent.
    static std::unique_ptr<PlistUserDefaults> openGlobal(const QString &folder);

    static bool isValidDomain(const QString &domain);

    QString domain() const { return m_domain; }
    // Empty for a refused domain.
    QString filePath() const { return m_filePath; }

    std::optional<PropertyValue> value(const QString &key) const override;
    QStringList keys() const override;
    bool isReadOnly() const override { return !m_writable; }
    bool flush() override;

    ~PlistUserDefaults() override;

Q_SIGNALS:
    // Writing the file failed; the values stay in memory and are written with the next change.
    void writeFailed(const QString &filePath);

private:
    bool storeValue(const QString &key, const PropertyValue &value) override;
    bool removeValue(const QString &key) override;
    bool storeValues(const PropertyValue::Dictionary &values) override;

    PlistUserDefaults(QString domain, QString filePath, bool writable);

    void load(Access access);
    void startWriter(SerialFileWriter::WriteFile writeFile);
    // Hands the whole domain to the writer, which encodes it on its own thread.
    void submitContents();
    // Whether a property list can hold these values under their keys.
    bool canHold(const PropertyValue::Dictionary &values) const;
    void keep(PropertyValue::Dictionary contents);

    QString m_domain;
    QString m_filePath;
    bool m_writable;
    PropertyValue::Dictionary m_contents;
    // Answered for a key the file does not hold (the global domain's languages).
    PropertyValue::Dictionary m_fallbacks;
    // Only for a writable store; last, so that it is flushed before the rest goes.
    std::unique_ptr<SerialFileWriter> m_writer;
};

} // namespace quillmoss
