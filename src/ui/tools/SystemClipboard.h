#pragma once

#include "ui/tools/Clipboard.h"

namespace quillmoss {

// The desktop's clipboard through QGuiApplication; needs a GUI application.
class SystemClipboard final : public quillmoss::Clipboard
{
public:
    void putText(const QString &text) override;
};

} // namespace quillmoss
