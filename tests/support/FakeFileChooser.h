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
    QList<OpenRequest> openRequests;
    QList<SaveRequest> saveRequests;

    QCoro::Task<std::optional<QString>> openFile(OpenRequest request) override
    {
        openRequests.append(std::move(request));
        co_return opened;
    }
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override
    {
        saveRequests.append(std::move(request));
        co_return saved;
    }
};

} // namespace quillmoss::test
