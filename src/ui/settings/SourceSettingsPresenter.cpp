/*
 * Gives the Sources settings their data by combining the model's Homebrew switch, a lookup of brew
 * on disk and the tool centre's enabled set. The enabled state is read from the centre each time,
 * not copied, and change signals make views ask again; the tool rows are built once, in the
 * constructor. Turning a tool off goes straight to the centre, while turning one on only puts a
 * question to the confirmation object.
 */
#include "ui/settings/SourceSettingsPresenter.h"

#include "catalogs/HomebrewInstallerHandoff.h"
#include "model/ModelUtilities.h"
#include "model/QuillmossModel.h"
#include "tools/ToolCenter.h"
#include "ui/tools/ToolEnableConfirmation.h"

#include <QCoreApplication>

#include <algorithm>

namespace quillmoss {

namespace {

QString toolInfo(ToolManagerID manager)
{
    // Without a default case, compilers can warn when a manager is added but has no text here. The
    // return after the switch covers values outside the listed ones.
    switch (manager) {
    case ToolManagerID::homebrew:
        return QCoreApplication::translate(
            "Quillmoss", "Formulae and command-line casks you installed with brew install, and what they need");
    case ToolManagerID::npm:
        return QCoreApplication::translate("Quillmoss", "Global packages you installed with npm install -g");
    case ToolManagerID::pnpm:
        return QCoreApplication::translate("Quillmoss", "Global packages you installed with pnpm add -g");
    case ToolManagerID::uv:
        return QCoreApplication::translate("Quillmoss", "Python tools you installed with uv tool install");
    }
    return {};
}

} // namespace

// m_confirmation is built from m_tools, so m_tools must stay declared ahead of it: members are
// initialised in the order of declaration.
SourceSettingsPresenter::SourceSettingsPresenter(Services services, QObject *parent)
    : QObject(parent)
    , m_model(services.model)
    , m_tools(services.tools)
    , m_paths(std::move(services.paths))
    , m_terminal(std::move(services.terminal))
    , m_confirmation(new ToolEnableConfirmation(m_tools, this))
{
    m_toolRowModel.setRows(toolRows());
    connect(&m_tools, &ToolCenter::enabledIDsChanged, this, &SourceSettingsPresenter::enabledToolsChanged);
    // Whatever redraws the block asks for brew again.
    for (const auto signal : {&QuillmossModel::checkHomebrewChanged, &QuillmossModel::recordsChanged})
        connect(&m_model, signal, this, &SourceSettingsPresenter::homebrewChanged);
}

QuillmossModel *SourceSettingsPresenter::modelObject() const
{
    return &m_model;
}

bool SourceSettingsPresenter::homebrewInstalled() const
{
    return isHomebrewInstalled(m_paths);
}

void SourceSettingsPresenter::installHomebrew()
{
    if (!m_model.checkHomebrew())
        return;
    // The handoff itself skips a Mac where brew is found.
    LocalBrewScanner::openHomebrewInstaller(m_paths, m_terminal);
}

QList<ToolRow> SourceSettingsPresenter::toolRows() const
{
    QList<ToolRow> rows;
    for (const ToolManagerID manager : allCases<ToolManagerID>())
        rows.append({rawValue(manager), displayName(manager), toolInfo(manager)});
    return rows;
}

QStringList SourceSettingsPresenter::enabledTools() const
{
    QStringList raw;
    // Walks the full list of managers and not the enabled set, so the result keeps a fixed order
    // whatever order the set has.
    for (const ToolManagerID manager : allCases<ToolManagerID>()) {
        if (m_tools.enabledIDs().contains(manager))
            raw.append(rawValue(manager));
    }
    return raw;
}

void SourceSettingsPresenter::setToolOn(const QString &raw, bool on)
{
    // A text that names no manager changes nothing and sends no signal.
    const std::optional<ToolManagerID> manager = fromRawValue<ToolManagerID>(raw);
    if (!manager)
        return;
    if (on)
        m_confirmation->setPending(*manager);
    else
        m_tools.disable(*manager);
    // The switch follows the centre, which has not changed when the question is asked.
    Q_EMIT enabledToolsChanged();
}

ToolEnableConfirmation *SourceSettingsPresenter::confirmationObject() const
{
    return m_confirmation;
}

} // namespace quillmoss
