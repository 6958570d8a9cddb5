#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// One app row of an import sheet's groups, as its view reads it. Rows stand for the file's apps
// by position, so two apps of one id stay two rows; a field a group has no use for stays empty.
struct MoveImportApp {
    Q_GADGET
    QML_VALUE_TYPE(moveImportApp)
    // The app's position in the file, which the sheet's actions take.
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString name MEMBER name)
    // The installed bundle whose icon shows; empty for the file's own icon or the placeholder.
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    // Whether the file carries an icon the sheet decodes for this row.
    Q_PROPERTY(bool hasIcon MEMBER hasIcon)
    // Installable rows: how it is installed, whether it is ticked, its mark ("", "installing",
    // "installed", "failed") and the failure.
    Q_PROPERTY(QString route MEMBER route)
    Q_PROPERTY(bool checked MEMBER checked)
    // The box cannot change while the import runs.
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(QString mark MEMBER mark)
    Q_PROPERTY(QString failure MEMBER failure)
    // The other rows: where to get it, and the button that gets it ("store", "page" or "").
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString action MEMBER action)

public:
    int index = -1;
    QString name = {};
    QString iconPath = {};
    bool hasIcon = false;
    QString route = {};
    bool checked = false;
    bool locked = false;
    QString mark = {};
    QString failure = {};
    QString detail = {};
    QString action = {};

    friend bool operator==(const MoveImportApp &, const MoveImportApp &) = default;
};

} // namespace quillmoss
