#pragma once

#include "ui/window/WindowPage.h"

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A page's entry in the sidebar: the page, its count or badge, and whether a rule sets it apart
// from the entries above it.
struct SidebarEntry {
    Q_GADGET
    QML_VALUE_TYPE(sidebarEntry)
    Q_PROPERTY(quillmoss::WindowPage page MEMBER page CONSTANT)
    Q_PROPERTY(bool counted MEMBER counted CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(QString badge MEMBER badge CONSTANT)
    Q_PROPERTY(bool ruled MEMBER ruled CONSTANT)

public:
    WindowPage page;
    // Whether the entry shows a count: some pages have none, some none at times.
    bool counted = false;
    int count = 0;
    QString badge;
    bool ruled = false;

    friend bool operator==(const SidebarEntry &, const SidebarEntry &) = default;
};

} // namespace quillmoss
