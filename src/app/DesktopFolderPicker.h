#pragma once

#include "platform/FolderPicker.h"

namespace quillmoss {

// The folder panel of the desktop's file dialog, open beside the program's windows so the
// rest of the program goes on while the user looks for a folder.
class DesktopFolderPicker final : public FolderPicker
{
public:
    QCoro::Task<std::optional<QString>> chooseFolder(Request request) override;
};

} // namespace quillmoss
