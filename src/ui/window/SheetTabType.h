#pragma once

#include "model/SheetTab.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The pages' enum as views see it, under its own name: SheetTab.Apps … SheetTab.Backups.
namespace quillmoss::SheetTabType {
Q_NAMESPACE
QML_NAMED_ELEMENT(SheetTab)
QML_FOREIGN_NAMESPACE(quillmoss::SheetPages)
} // namespace quillmoss::SheetTabType
