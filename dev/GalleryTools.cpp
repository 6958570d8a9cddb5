#include "GalleryTools.h"

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "support/ScopedEnv.h"
#include "tools/ToolCenter.h"
#include "tools/ToolFailureText.h"
#include "ui/foundation/Foundation.h"
#include "ui/tools/SystemClipboard.h"
#include "ui/tools/ToolsPagePresenter.h"

#include <QTextStream>
#include <qcoro/qcorotask.h>

#include <stdexcept>

using namespace quillmoss;

GalleryTools::GalleryTools(Foundation &foundation)
{
    if (!m_mac.isReady())
        return;
    try {
        m_managers.emplace(m_mac.sample().systemRoot, m_folder.path() + QStringLiteral("/tools"));
    } catch (const std::exception &failure) {
        QTextStream(stderr) << "quillmoss-inspect: " << failure.what() << '\n';
        return;
    }
    AppWiring &wiring = m_mac.wiring();
    ToolCenter &center = wiring.tools();
    UserDefaults &defaults = *wiring.platform().defaults;
    {
        // The check reads the login shell once and keeps what it found.
        const test::ScopedEnv shell("SHELL", m_managers->loginShell());
        center.setEnabledIDs({ToolManagerID::homebrew, ToolManagerID::npm, ToolManagerID::pnpm, ToolManagerID::uv});
        // Blocks until the coroutine is done, running the event loop meanwhile; the edits below
        // need its results.
        QCoro::waitFor(center.refresh());
    }

    center.setBrokenTools({QStringLiteral("wget")});
    // The states are taken as a copy, changed and set back whole, so rows not named here keep what
    // the check gave them.
    ToolCenter::RowStates rows = center.rowStates();
    rows.insert(QStringLiteral("homebrew:testball"), {ToolCenter::RowState::Kind::queued});
    rows.insert(QStringLiteral("npm:dog"),
                ToolCenter::RowState::failed(failureText(u"EACCES", ToolManagerID::npm, QStringLiteral("dog"))));
    center.setRowStates(rows);
    center.setSelection({QStringLiteral("npm:cat")});
    ToolCenter::States states = center.states();
    states.insert(ToolManagerID::uv, {ToolCenter::ManagerState::Kind::checking});
    center.setStates(states);
    ToolCenter::Updates updates = center.updates();
    // A manager shown as still checking has no results yet, so the updates found for uv are taken
    // out.
    updates.remove(ToolManagerID::uv);
    center.setUpdates(updates);
    // Stored before the presenter is built on the same defaults.
    defaults.setString(QString::fromLatin1(ToolsPagePresenter::collapsedKey), QStringLiteral("pnpm"));

    m_clipboard = std::make_unique<SystemClipboard>();
    m_presenter = std::make_unique<ToolsPagePresenter>(center, wiring.model(), defaults, &foundation, m_clipboard.get(),
                                                       &wiring.platform().clock);

    // What the check found, kept whole: turning a manager off forgets its rows.
    m_npmOff = std::make_unique<GalleryTurn>([&center, all = center.enabledIDs(), states = center.states(),
                                              updates = center.updates(), rows = center.rowStates(),
                                              selection = center.selection()](bool off) {
        ToolCenter::ManagerSet on = all;
        if (off)
            on.remove(ToolManagerID::npm);
        // The full picture goes back in first in both directions. With off true, the last call
        // then drops npm from it; with off false, it enables the whole original set again.
        center.setStates(states);
        center.setUpdates(updates);
        center.setRowStates(rows);
        center.setSelection(selection);
        center.setEnabledIDs(on);
    });
}

GalleryTools::~GalleryTools() = default;
