/*
 * Joins the General tab to the history store, the move center and the program's move commands. It
 * keeps no copy of their values: getters read them live, and the constructor passes their change
 * signals on so that bindings read again. Clearing takes two steps: `askClearHistory` raises the
 * question in the window's state, and `clearHistory` does the work.
 */
#include "ui/settings/GeneralSettingsPresenter.h"

#include "history/HistoryStore.h"
#include "model/HistoryClearing.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "ui/settings/SettingsState.h"

namespace quillmoss {

// `m_services` is declared before the two guarded pointers and so is filled first; they must copy
// from it, as the parameter has been moved from by then.
GeneralSettingsPresenter::GeneralSettingsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_state(m_services.state)
    , m_move(m_services.move)
{
    HistoryStore &history = m_services.history;
    connect(&history, &HistoryStore::retentionChanged, this, &GeneralSettingsPresenter::retentionChanged);
    connect(&history, &HistoryStore::entriesChanged, this, &GeneralSettingsPresenter::canClearHistoryChanged);
    if (m_move)
        connect(m_move, &MoveCenter::isExportingChanged, this, &GeneralSettingsPresenter::isExportingChanged);
}

QuillmossModel *GeneralSettingsPresenter::modelObject() const
{
    return &m_services.model;
}

bool GeneralSettingsPresenter::isExporting() const
{
    return m_move && m_move->isExporting();
}

int GeneralSettingsPresenter::retention() const
{
    return static_cast<int>(m_services.history.retention());
}

bool GeneralSettingsPresenter::canClearHistory() const
{
    return !m_services.history.entries().isEmpty();
}

void GeneralSettingsPresenter::exportMoveFile()
{
    // Checked here too, so a call that bypasses the tile can't start a second export while one
    // runs.
    if (isExporting() || !m_services.exportMoveFile)
        return;
    m_services.exportMoveFile();
}

void GeneralSettingsPresenter::importMoveFile()
{
    if (m_services.importMoveFile)
        m_services.importMoveFile();
}

void GeneralSettingsPresenter::chooseRetention(int days)
{
    if (const std::optional<HistoryStore::Retention> retention = HistoryStore::retentionFromRawValue(days))
        m_services.history.setRetention(*retention);
}

void GeneralSettingsPresenter::askClearHistory()
{
    // An empty history raises no question.
    if (m_state && canClearHistory())
        m_state->setConfirmingClearHistory(true);
}

void GeneralSettingsPresenter::clearHistory()
{
    clearHistoryWithUndo(m_services.model, m_services.history);
}

} // namespace quillmoss
