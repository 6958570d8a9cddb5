#pragma once

#include "platform/FolderPicker.h"

#include <QList>

#include <functional>

#include <optional>

namespace quillmoss::test {

// A panel the test answers for the user: every request is recorded, and `chosen` is the
// answer (none: the user cancelled).
class FakeFolderPicker final : public FolderPicker
{
public:
    std::optional<QString> chosen;
    QList<Request> requests;
    // Runs while the panel is open, as the rest of the program goes on meanwhile.
    std::function<void()> whileOpen;

    QCoro::Task<std::optional<QString>> chooseFolder(Request request) override;
};

} // namespace quillmoss::test
