#pragma once

#include "app/UpdateFramework.h"

#include <QString>

#include <vector>

namespace quillmoss::test {

// Every answer a framework gave, in order: "found 1.5.3 153", "not found", "aborted <text>".
class RecordingDelegate final : public UpdateFramework::Delegate
{
public:
    void didFindValidUpdate(const UpdateFramework::Item &item) override
    {
        answers.push_back(QStringLiteral("found %1 %2").arg(item.displayVersion, item.version));
    }
    void didNotFindUpdate() override { answers.push_back(QStringLiteral("not found")); }
    void didAbort(const QString &text) override { answers.push_back(QStringLiteral("aborted ") + text); }

    std::vector<QString> answers;
};

} // namespace quillmoss::test
