/*
 * Builds the presenters one Tools page view works with and ties each to its owner. The page,
 * notice and question are made in the constructor as children of this object and live as long as
 * it does. The presenters for cards, rows, status cells and command lines are made on each call as
 * children of the view that asks, so they go when that view goes. All of them work on the same
 * stores.
 */
#include "ui/tools/ToolsPageParts.h"

#include "records/AppTranslator.h"
#include "tools/ToolCenter.h"
#include "ui/tools/BrokenToolsNoticePresenter.h"
#include "ui/tools/ManualCommandLine.h"
#include "ui/tools/ToolCardPresenter.h"
#include "ui/tools/ToolColumnWidths.h"
#include "ui/tools/ToolEnableConfirmation.h"
#include "ui/tools/ToolRowPresenter.h"
#include "ui/tools/ToolRowStatus.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QJSEngine>

#include <optional>

namespace quillmoss {

namespace {

// Searches every manager's rows and returns a copy of the first with this id, so the result
// doesn't depend on the center's lists staying as they are.
std::optional<ToolUpdate> listedRow(const ToolCenter &center, const QString &rowID)
{
    for (const ToolCenter::Rows &rows : center.updates()) {
        for (const ToolUpdate &row : rows) {
            if (row.id() == rowID)
                return row;
        }
    }
    return std::nullopt;
}

// QML must never delete what C++ parents.
template <typename T>
T *keptByCpp(T *object)
{
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace

ToolsPageParts::ToolsPageParts(const Stores &stores, QObject *parent)
    : QObject(parent)
    , m_stores(stores)
    , m_page(keptByCpp(new ToolsPagePresenter(stores.center, stores.model, stores.defaults, this)))
    , m_notice(keptByCpp(new BrokenToolsNoticePresenter(stores.center, stores.model, this)))
    , m_confirmation(keptByCpp(new ToolEnableConfirmation(stores.center, this)))
{
    // Neither width is kept here, so telling the change is enough: the bindings read the getters
    // again, which measure with the translator as it now stands.
    connect(&stores.translator, &AppTranslator::languageChanged, this, &ToolsPageParts::widthsChanged);
    // The page's "Turn on" buttons ask; the question answers and clears: both hold one manager.
    connect(m_page, &ToolsPagePresenter::changed, m_confirmation,
            [this] { m_confirmation->setPendingName(m_page->confirming()); });
    connect(m_confirmation, &ToolEnableConfirmation::changed, m_page,
            [this] { m_page->setConfirming(m_confirmation->pendingName()); });
}

double ToolsPageParts::tagColumnWidth() const
{
    return ToolColumnWidths::tagColumnWidth(m_stores.labelWidths, m_stores.translator);
}

double ToolsPageParts::actionColumnWidth() const
{
    return ToolColumnWidths::actionColumnWidth(m_stores.labelWidths, m_stores.translator);
}

// Each call makes a new presenter, so a view should ask once and keep the answer. Without a view
// there would be no parent to delete it.
QObject *ToolsPageParts::cardFor(QObject *view)
{
    if (!view)
        return nullptr;
    return keptByCpp(new ToolCardPresenter(m_stores.center, ToolManagerID::homebrew, view));
}

QObject *ToolsPageParts::rowFor(QObject *view, const QString &rowID)
{
    const std::optional<ToolUpdate> row = listedRow(m_stores.center, rowID);
    if (!view || !row)
        return nullptr;
    // The view is the parent, and the presenter is the context of the connection below: when the
    // view goes, the presenter is deleted and the connection ends with it.
    auto *presenter = keptByCpp(new ToolRowPresenter(m_stores.center, m_stores.model, *row, view));
    // A new check may list the same row with other versions or another summary.
    connect(&m_stores.center, &ToolCenter::updatesChanged, presenter, [presenter, center = &m_stores.center] {
        // A row that is no longer listed leaves the presenter with its last item.
        if (const std::optional<ToolUpdate> listed = listedRow(*center, presenter->rowID()))
            presenter->setItem(*listed);
    });
    return presenter;
}

QObject *ToolsPageParts::statusFor(QObject *view)
{
    if (!view)
        return nullptr;
    return keptByCpp(new ToolRowStatus(view));
}

QObject *ToolsPageParts::commandLineFor(QObject *view)
{
    if (!view)
        return nullptr;
    return keptByCpp(new ManualCommandLine(m_stores.clipboard, m_stores.clock, view));
}

QObject *ToolsPageParts::pageObject() const
{
    return m_page;
}

QObject *ToolsPageParts::noticeObject() const
{
    return m_notice;
}

QObject *ToolsPageParts::confirmationObject() const
{
    return m_confirmation;
}

} // namespace quillmoss
