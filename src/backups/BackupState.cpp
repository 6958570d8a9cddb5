#include "backups/BackupState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace quillmoss {

BackupState::BackupState(QObject *parent)
    : QObject(parent)
{}

BackupState &BackupState::shared()
{
    static BackupState *const instance = [] {
        auto *made = new BackupState;
        if (QCoreApplication *application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *instance;
}

void BackupState::bump()
{
    ++m_revision;
    Q_EMIT revisionChanged();
}

void BackupState::postBump()
{
    QMetaObject::invokeMethod(this, &BackupState::bump, Qt::QueuedConnection);
}

} // namespace quillmoss
