#pragma once

#include "model/SheetTab.h"
#include "records/AppRecord.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/pages/SelectionPort.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmoss {

// The window as its pages see it: the selections it owns for them and the ways a page sends the
// user elsewhere. Pages never import the window, so the window's presenter implements this and
// the pages are declared over it, waiting for it to start.
class PageNavigator : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QmlPresenter::QmlPresenter;

    // The selection of the apps to update, and the Ignored page's own.
    virtual SelectionPort &updateSelectionPort() = 0;
    virtual SelectionPort &ignoreSelectionPort() = 0;
    virtual void showPage(SheetTab tab) = 0;
    // Opens an app's detail over the page; the one open, and its close.
    virtual void showDetailOf(const AppRecord &record) = 0;
    virtual const std::optional<AppRecord> &detail() const = 0;
    virtual void closeDetail() = 0;
    // Shows the Updates page with this app's row highlighted.
    virtual void showUpdate(const QString &id) = 0;
};

} // namespace quillmoss
