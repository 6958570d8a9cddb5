#pragma once

#include "platform/Trash.h"

#include <QStringList>

#include <mutex>

namespace quillmoss::test {

// A Trash in a folder of the test's own: items are renamed into `folder`, or, with `refuses`,
// stay where they are. Records every path it was given, from whatever thread gave it.
class FakeTrash final : public Trash
{
public:
    explicit FakeTrash(QString folder);

    bool refuses = false;

    QStringList trashed() const;
    bool moveToTrash(const QString &path) const override;

private:
    QString m_folder;
    mutable std::mutex m_mutex;
    mutable QStringList m_trashed;
};

} // namespace quillmoss::test
