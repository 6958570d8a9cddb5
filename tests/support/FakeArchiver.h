#pragma once

#include "platform/Archiver.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <mutex>

namespace quillmoss::test {

// Stands in for the zip tool without zipping: records every call and, as `zip` says, writes a
// small placeholder archive, an empty one, or half an archive and fails as a tool that died
// would. Unzipping is the real extractor's.
class FakeArchiver final : public Archiver
{
public:
    enum class Zip { placeholder, empty, fails };

    FakeArchiver();
    ~FakeArchiver() override;

    Zip zip = Zip::placeholder;

    // (bundle, archive) of every zip, oldest first.
    QList<QStringList> calls() const;

    QCoro::Task<bool> zipKeepingParent(QString bundle, QString archive) const override;
    Result<void, QString> unzip(const QString &archive, const QString &destination) const override;

private:
    mutable std::mutex m_mutex;
    mutable QList<QStringList> m_calls;
    std::unique_ptr<Archiver> m_real;
};

} // namespace quillmoss::test
