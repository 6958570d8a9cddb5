#pragma once

#include "platform/FileViewer.h"

#include <QStringList>

namespace quillmoss::test {

// Remembers every file the program asked to show.
class RecordingFileViewer final : public FileViewer
{
public:
    QStringList revealed;

    void reveal(const QString &path) override { revealed.append(path); }
};

} // namespace quillmoss::test
