#include "support/LauncherEntryListener.h"

namespace quillmoss::test {

LauncherEntryListener::LauncherEntryListener(const QString &sender)
{
    m_connection.bus().connect(sender, QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                               QStringLiteral("Update"), this, SLOT(heard(QString, QVariantMap)));
    m_connection.sync();
}

void LauncherEntryListener::heard(const QString &appUri, const QVariantMap &properties)
{
    updates.append({appUri, properties});
}

} // namespace quillmoss::test
