#pragma once

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace quillmoss {

// Shows a file selected in the desktop's file manager, so the user finds what the program
// just wrote.
class FileViewer
{
public:
    virtual ~FileViewer() = default;
    // Asks and returns at once: a file manager that is missing or refuses changes nothing, as
    // the file itself is already where the user put it.
    virtual void reveal(const QString &path) = 0;

    // The file manager that answers org.freedesktop.FileManager1 on `bus`.
    static std::unique_ptr<FileViewer> fileManager(QDBusConnection bus);
    // As above, on the session bus.
    static std::unique_ptr<FileViewer> desktop();
};

} // namespace quillmoss
