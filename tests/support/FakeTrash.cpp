#include "support/FakeTrash.h"

#include <QDir>
#include <QFileInfo>

namespace quillmoss::test {

FakeTrash::FakeTrash(QString folder)
    : m_folder(std::move(folder))
{}

QStringList FakeTrash::trashed() const
{
    std::lock_guard guard(m_mutex);
    return m_trashed;
}

bool FakeTrash::moveToTrash(const QString &path) const
{
    std::lock_guard guard(m_mutex);
    m_trashed.append(path);
    if (refuses || !QDir().mkpath(m_folder))
        return false;
    // Numbered, so two items of one name both fit.
    const QString target =
        QStringLiteral("%1/%2 %3").arg(m_folder).arg(m_trashed.size()).arg(QFileInfo(path).fileName());
    return QDir().rename(path, target);
}

} // namespace quillmoss::test
