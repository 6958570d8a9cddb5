#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QStringList>

namespace quillmoss::test {

// What assistive tools are given for an item: its role, name, description and states, and the
// names of the accessible items inside it (shown or not: some controls wait for the pointer).
struct Heard {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    bool selected = false;
    bool checked = false;
    QStringList inside;
};

inline void collectAccessibleNames(QAccessibleInterface &accessible, QStringList &names)
{
    for (int i = 0; i < accessible.childCount(); ++i) {
        QAccessibleInterface *child = accessible.child(i);
        if (!child)
            continue;
        names.append(child->text(QAccessible::Name));
        collectAccessibleNames(*child, names);
    }
}

inline Heard heard(QQuickItem &item)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&item);
    if (!accessible)
        return {};
    const QAccessible::State state = accessible->state();
    Heard heard{accessible->role(),
                accessible->text(QAccessible::Name),
                accessible->text(QAccessible::Description),
                bool(state.selected),
                bool(state.checked),
                {}};
    collectAccessibleNames(*accessible, heard.inside);
    return heard;
}

} // namespace quillmoss::test
