#pragma once

#include "ui/tools/Clipboard.h"

#include <QStringList>

namespace quillmoss::test {

// A clipboard that keeps every text put on it, newest last.
class RecordingClipboard final : public Clipboard
{
public:
    void putText(const QString &text) override { texts.append(text); }

    QStringList texts;
};

} // namespace quillmoss::test
