import Quillmoss.Foundation
import QtQuick

// One of QMAlert's buttons, its entry read from whichever of the three forms the alert's
// `buttons` has: a typed row list gives its row whole, a list model's row its fields as roles,
// an array its map as the row's data.
QMButton {
    required property var model
    required property int index
    readonly property var entry: {
        if (!model)
            return {};
        if (model.label !== undefined)
            return model;
        if (model.row?.label !== undefined)
            return model.row;
        return model.modelData ?? {};
    }

    objectName: entry.name ?? "alertButton" + index
    width: parent !== null ? parent.width : 0
    visible: entry.shown ?? true
    kind: entry.role === "default" ? "primary" : entry.role === "destructive" ? "glassCaution" : "secondary"
    title: entry.label ?? ""
}
