#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

// The panel in which the user chooses one existing folder: files cannot be chosen, new folders
// can be made in it, and only one folder is taken. The desktop form lives with the views; the
// program's logic sees only this.
class FolderPicker
{
public:
    struct Request {
        // The label of the button that takes the folder.
        QString prompt;
        // The line above the folders, saying what the folder is for.
        QString message;

        friend bool operator==(const Request &, const Request &) = default;
    };

    virtual ~FolderPicker() = default;

    // The chosen folder's absolute path; nothing when the user cancelled. Runs on the main
    // thread, and the caller's other work goes on while the panel is open.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(Request request) = 0;

    // Where no one can answer a panel (no desktop, the inspector): every request is cancelled,
    // so nothing that asks for a folder goes on with one nobody chose.
    static std::unique_ptr<FolderPicker> unattended();
};

} // namespace quillmoss
