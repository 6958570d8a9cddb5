#pragma once

#include "platform/FileChooser.h"

#include <QList>

#include <optional>

namespace quillmoss::test {

// Panels the test answers for the user: every request is recorded; `opened` and `saved` are
// the answers (none: the user cancelled).
class FakeFileChooser final : public FileChooser
{
public:
    std::optional<QString> opened;
    std::optional<QString> saved;
    // The answer to a request for several files (empty: the user cancelled).
    QStringList openedFiles;
    QList<OpenRequest> openRequests;
    QList<SaveRequest> saveRequests;

    QCoro::Task<std::optional<QString>> openFile(OpenRequest request) override
    {
        openRequests.append(std::move(request));
        // A copy: co_return moves from what it is given, and the answer stands for the next panel.
        std::optional<QString> answer = opened;
        co_return answer;
    }
    QCoro::Task<QStringList> openFiles(OpenRequest request) override
    {
        openRequests.append(std::move(request));
        QStringList answer = openedFiles;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override
    {
        saveRequests.append(std::move(request));
        std::optional<QString> answer = saved;
        co_return answer;
    }
};

} // namespace quillmoss::test
