#include "platform/FileChooser.h"

namespace quillmoss {

namespace {

class UnattendedFileChooser final : public FileChooser
{
public:
    QCoro::Task<std::optional<QString>> openFile(OpenRequest) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest) override { co_return std::nullopt; }
    QCoro::Task<QStringList> openFiles(OpenRequest) override { co_return QStringList(); }
};

} // namespace

std::unique_ptr<FileChooser> FileChooser::unattended()
{
    return std::make_unique<UnattendedFileChooser>();
}

} // namespace quillmoss
