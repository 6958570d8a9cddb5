/*
 * Makes and keeps the presenters behind a tool card's rows. A row is looked up in the tool
 * center's listing when its presenter is first asked for, and the presenter is then kept by id.
 * From there each updatesChanged looks the row up again and hands the new listing to the
 * presenter.
 */
#include "ui/tools/ToolRowListModel.h"

#include "tools/ToolCenter.h"
#include "ui/tools/ToolRowPresenter.h"

#include <QJSEngine>

#include <optional>

namespace quillmoss {

namespace {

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

} // namespace

ToolRowListModel::ToolRowListModel(QObject *parent)
    : PresenterRowListModel("rowId", parent)
{}

void ToolRowListModel::setSources(ToolCenter &center, const QuillmossModel &model)
{
    m_center = &center;
    m_model = &model;
}

QObject *ToolRowListModel::rowPresenter(const QString &id) const
{
    return presenterFor(id);
}

ToolRowPresenter *ToolRowListModel::presenterFor(const QString &rowID) const
{
    // Asked before the listing is searched, so a row that has left the listing still gets the
    // presenter it had.
    if (ToolRowPresenter *kept = m_presenters.value(rowID))
        return kept;
    if (!m_center || !m_model)
        return nullptr;
    const std::optional<ToolUpdate> row = listedRow(*m_center, rowID);
    if (!row)
        return nullptr;
    // The presenter needs a non-const parent, though the readers that lead here are const; as a
    // child it is deleted with the list.
    auto *self = const_cast<ToolRowListModel *>(this);
    auto *presenter = new ToolRowPresenter(*m_center, *m_model, *row, self);
    // The list owns it: the views that read it must never collect it.
    QJSEngine::setObjectOwnership(presenter, QJSEngine::CppOwnership);
    // A new check may list the same row with other versions or another summary.
    connect(m_center, &ToolCenter::updatesChanged, presenter, [presenter, center = m_center] {
        if (const std::optional<ToolUpdate> listed = listedRow(*center, presenter->rowID()))
            presenter->setItem(*listed);
    });
    m_presenters.insert(rowID, presenter);
    return presenter;
}

} // namespace quillmoss
