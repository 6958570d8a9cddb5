#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace quillmoss {

// The panels in which the user picks one file to open or names one to save. The desktop form
// lives with the windows; the program's logic sees only this.
class FileChooser : public QObject
{
    Q_OBJECT

public:
    struct OpenRequest {
        // The line above the files, saying what the file is for.
        QString message;
        // The name endings offered, without the dot, in the order shown ("quillmoss", "json").
        QStringList extensions;

        friend bool operator==(const OpenRequest &, const OpenRequest &) = default;
    };
    struct SaveRequest {
        // What the name field holds when the panel opens.
        QString defaultName;
        QString message;
        QStringList extensions;

        friend bool operator==(const SaveRequest &, const SaveRequest &) = default;
    };

    virtual ~FileChooser() = default;

    // The chosen file's absolute path; nothing when the user cancelled. Run on the main
    // thread; the rest of the program goes on while a panel is open.
    virtual QCoro::Task<std::optional<QString>> openFile(OpenRequest request) = 0;
    // Several files at once, as absolute paths in the order the panel gives them; empty when
    // the user cancelled.
    virtual QCoro::Task<QStringList> openFiles(OpenRequest request) = 0;
    // The path the user named, which need not exist yet and may lack the offered ending.
    virtual QCoro::Task<std::optional<QString>> saveFile(SaveRequest request) = 0;

    // Where no one can answer a panel: every request is cancelled.
    static std::unique_ptr<FileChooser> unattended();
};

} // namespace quillmoss
