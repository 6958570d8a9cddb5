#pragma once

#include "ui/pages/SelectionPort.h"

#include <QObject>

namespace quillmoss {

// The window as its pages see it: the selections it owns for them. Pages never import the
// window, so the window's presenter implements this and the pages are declared over it.
class PageNavigator : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The selection of the apps to update, and the Ignored page's own.
    virtual SelectionPort &updateSelectionPort() = 0;
    virtual SelectionPort &ignoreSelectionPort() = 0;
};

} // namespace quillmoss
