#pragma once

#include "platform/VolumeInfo.h"

#include <QStringList>

#include <mutex>

namespace quillmoss::test {

// A volume whose facts the test sets: one answer for every path. It records the paths it was
// asked about, from whatever thread asked.
class FakeVolumeInfo final : public VolumeInfo
{
public:
    // A writable ext4 volume with a gibibyte free.
    FakeVolumeInfo();

    void setFacts(std::optional<Facts> facts);
    void setWritable(bool writable);
    // Every path facts was asked about, in order.
    QStringList asked() const;

    std::optional<Facts> facts(const QString &path) const override;
    bool isWritable(const QString &path) const override;

private:
    mutable std::mutex m_mutex;
    std::optional<Facts> m_facts;
    bool m_writable = true;
    mutable QStringList m_asked;
};

} // namespace quillmoss::test
