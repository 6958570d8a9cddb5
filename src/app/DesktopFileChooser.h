#pragma once

#include "platform/FileChooser.h"

namespace quillmoss {

// The open and save panels of the desktop's file dialog, open beside the program's windows.
class DesktopFileChooser final : public FileChooser
{
public:
    QCoro::Task<std::optional<QString>> openFile(OpenRequest request) override;
    QCoro::Task<QStringList> openFiles(OpenRequest request) override;
    QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) override;
};

} // namespace quillmoss
