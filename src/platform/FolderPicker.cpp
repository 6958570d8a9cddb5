#include "platform/FolderPicker.h"

namespace quillmoss {

namespace {

class UnattendedFolderPicker final : public FolderPicker
{
public:
    QCoro::Task<std::optional<QString>> chooseFolder(Request) override { co_return std::nullopt; }
};

} // namespace

std::unique_ptr<FolderPicker> FolderPicker::unattended()
{
    return std::make_unique<UnattendedFolderPicker>();
}

} // namespace quillmoss
