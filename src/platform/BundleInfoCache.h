#pragma once

#include "platform/RunningApplication.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

namespace quillmoss {

// What the process table needs of a bundle's Info.plist, read again only when the file
// changed. Safe from any thread.
class BundleInfoCache
{
public:
    struct Info {
        // Empty when the bundle names none.
        QString identifier;
        ActivationPolicy policy = ActivationPolicy::regular;
    };

    Info read(const QString &bundle) const;

private:
    struct Known {
        QDateTime modified;
        Info info;
    };

    mutable std::mutex m_mutex;
    mutable QHash<QString, Known> m_bundles;
};

} // namespace quillmoss
