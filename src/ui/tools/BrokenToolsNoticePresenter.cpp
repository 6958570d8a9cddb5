/*
 * Derives the notice's button title, sentence and enabled flag from the tool center's list of
 * broken tools and its repair state. Nothing is cached: each getter reads the center anew, and the
 * constructor passes the center's signals on as the change signals of the properties. A click
 * comes back through fix(), which hands the repair to the center.
 */
#include "ui/tools/BrokenToolsNoticePresenter.h"

#include "model/QuillmossModel.h"
#include "records/AppLanguage.h"
#include "tools/ToolCenter.h"

namespace quillmoss {

BrokenToolsNoticePresenter::BrokenToolsNoticePresenter(ToolCenter &center, const QuillmossModel &model, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_model(model)
{
    connect(&m_center, &ToolCenter::brokenToolsChanged, this, &BrokenToolsNoticePresenter::titleChanged);
    connect(&m_center, &ToolCenter::brokenToolsChanged, this, &BrokenToolsNoticePresenter::detailChanged);
    connect(&m_center, &ToolCenter::isRepairingChanged, this, &BrokenToolsNoticePresenter::titleChanged);
    // fixEnabled() reads both the repair state and the worker, so a change of either has to
    // announce it; otherwise a binding would keep a stale button state.
    for (auto signal : {&ToolCenter::isRepairingChanged, &ToolCenter::workerChanged})
        connect(&m_center, signal, this, &BrokenToolsNoticePresenter::fixEnabledChanged);
}

QString BrokenToolsNoticePresenter::title() const
{
    if (m_center.isRepairing())
        return localizedInAppLanguage("Fixing");
    const QStringList &broken = m_center.brokenTools();
    if (broken.size() == 1)
        return localizedInAppLanguage("Fix %1").arg(broken.first());
    // An empty list also ends here, with a count of 0.
    return localizedInAppLanguage("Fix %n tools", int(broken.size()));
}

QString BrokenToolsNoticePresenter::detail() const
{
    const QStringList &broken = m_center.brokenTools();
    if (broken.size() == 1)
        return localizedInAppLanguage("%1 can't find a library it needs after these updates.").arg(broken.first());
    return localizedInAppLanguage("%1 can't find libraries they need after these updates.")
        .arg(m_model.appLocale().createSeparatedList(broken));
}

bool BrokenToolsNoticePresenter::fixEnabled() const
{
    return !m_center.isRepairing() && !m_center.worker();
}

void BrokenToolsNoticePresenter::fix()
{
    // Checked again because fix() can be invoked whatever state the button shows.
    if (fixEnabled())
        m_center.repairBroken();
}

} // namespace quillmoss
