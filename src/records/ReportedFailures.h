#pragma once

#include "core/Timestamp.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace quillmoss {

class UserDefaults;

// Failures already reported, by report key, with the date each was last reported: the same
// failure of the same release is reported once, again only after a long quiet time.
struct ReportedFailures {
    static constexpr const char16_t *defaultsKey = u"reportedFailures";
    // A report this old or older no longer silences the same failure: 90 days.
    static constexpr double maxAge = 7776000;
    // The newest reports kept; the memory never grows beyond this.
    static constexpr qsizetype capacity = 500;

    QMap<QString, Timestamp> entries;

    // Absent data, or data that does not decode in full, gives the empty memory.
    static ReportedFailures fromStoredData(const std::optional<QByteArray> &data);
    QByteArray storedData() const;
    static ReportedFailures load(const UserDefaults &defaults);
    bool save(UserDefaults &defaults) const;

    // "<lower-cased app id>|<release key>|<category>|<reason>", absent texts empty.
    static QString reportKey(const QString &appId, const std::optional<QString> &releaseKey,
                             const std::optional<QString> &category, const std::optional<QString> &reason);

    // Whether the failure is to be reported now; when it is, it is recorded as reported now.
    // Drops reports that reached maxAge first, and keeps at most `capacity` entries after.
    bool shouldReport(const QString &appId, const std::optional<QString> &releaseKey,
                      const std::optional<QString> &category, const std::optional<QString> &reason, Timestamp now);

    friend bool operator==(const ReportedFailures &, const ReportedFailures &) = default;
};

} // namespace quillmoss
