#pragma once

#include <QObject>

namespace quillmoss {

// A counter the backup store bumps after every change it makes, so views and answers that read
// the store know to read it again. Lives on the application's thread.
class BackupState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    explicit BackupState(QObject *parent = nullptr);

    // The one instance, made on first use on the application's thread and never destroyed.
    static BackupState &shared();

    // Only grows; its value means nothing else.
    qint64 revision() const { return m_revision; }

    // On the object's thread.
    void bump();
    // From any thread: the bump happens later on the object's thread; nothing waits for it.
    void postBump();

Q_SIGNALS:
    void revisionChanged();

private:
    qint64 m_revision = 0;
};

} // namespace quillmoss
