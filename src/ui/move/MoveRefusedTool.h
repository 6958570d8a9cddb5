#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A tool of a move file that is never installed, with the manager it names and why.
struct MoveRefusedTool {
    Q_GADGET
    QML_VALUE_TYPE(moveRefusedTool)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString manager MEMBER manager)
    Q_PROPERTY(QString reason MEMBER reason)

public:
    QString name = {};
    QString manager = {};
    QString reason = {};

    friend bool operator==(const MoveRefusedTool &, const MoveRefusedTool &) = default;
};

} // namespace quillmoss
