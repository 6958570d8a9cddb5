#pragma once

#include <QJSEngine>
#include <QObject>

#include <initializer_list>

namespace quillmoss {

// What C++ owns and hands to QML, through a property or a model's role, stays C++'s: an engine
// that reads it never deletes it. Passes null through.
template <typename T>
T *keptByCpp(T *object)
{
    if (object)
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

inline void keptByCpp(std::initializer_list<QObject *> objects)
{
    for (QObject *object : objects)
        keptByCpp(object);
}

} // namespace quillmoss
