#pragma once

#include "platform/UserDefaults.h"

#include <memory>

namespace quillmoss {

// A defaults domain kept as one binary property list, "<folder>/<domain>.plist", as macOS keeps
// ~/Library/Preferences. Binary, because its dates keep their fractions of a second.
//
// The file is read once, when the store is opened. Every change is written at once and
// atomically (a unique temporary file in the same folder, flushed, then renamed over the old
// one); when writing fails the change is undone and the setter answers false.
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
public:
    static std::unique_ptr<PlistUserDefaults> open(const QString &folder, const QString &domain,
                                                   Access access = Access::ReadWrite);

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

private:
    bool storeValue(const QString &key, const PropertyValue &value) override;
    bool removeValue(const QString &key) override;
    bool storeValues(const PropertyValue::Dictionary &values) override;

    PlistUserDefaults(QString domain, QString filePath, bool writable);

    void load(Access access);
    bool save(const PropertyValue::Dictionary &contents) const;

    QString m_domain;
    QString m_filePath;
    bool m_writable;
    PropertyValue::Dictionary m_contents;
    // Answered for a key the file does not hold (the global domain's languages).
    PropertyValue::Dictionary m_fallbacks;
};

} // namespace quillmoss
