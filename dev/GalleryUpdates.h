#pragma once

#include "ScannedSampleMac.h"

#include "ui/pages/CompletionToastPresenter.h"
#include "ui/pages/SelectionPort.h"
#include "ui/pages/UpdatesPagePresenter.h"

#include <QSet>
#include <QString>

#include <memory>

namespace quillmoss {
class Foundation;
class RuledTablePresenter;
} // namespace quillmoss

// The Updates page and its pieces in the gallery, over the sample Mac's model after one scan:
// its first pending update marked a security fix, a week of updates in its history, the last
// error with a Terminal command, and a completion notice with icons and an undo. Two more
// sample Macs show the page's other states: one whose updates are all installed, with the same
// week of history, and one in its first scan. `foundation` must outlive it.
class GalleryUpdates
{
public:
    explicit GalleryUpdates(quillmoss::Foundation &foundation);
    GalleryUpdates(const GalleryUpdates &) = delete;
    GalleryUpdates &operator=(const GalleryUpdates &) = delete;
    ~GalleryUpdates();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::UpdatesPagePresenter *page() { return m_page.get(); }
    quillmoss::CompletionToastPresenter *toast() { return m_toast.get(); }
    // The whole page: pending updates with the table, nothing waiting, and the first scan.
    quillmoss::RuledTablePresenter *table() { return m_table.get(); }
    quillmoss::UpdatesPagePresenter *quietPage() { return m_quietPage.get(); }
    quillmoss::UpdatesPagePresenter *scanningPage() { return m_scanningPage.get(); }

private:
    static void recordRecentUpdates(ScannedSampleMac &mac);
    void showMessages();
    void installEverything();
    static std::unique_ptr<quillmoss::UpdatesPagePresenter> pageOver(ScannedSampleMac &mac);

    ScannedSampleMac m_mac;
    ScannedSampleMac m_quiet;
    ScannedSampleMac m_scanning;
    QSet<QString> m_selection;
    quillmoss::SelectionPort m_port;
    std::unique_ptr<quillmoss::RuledTablePresenter> m_table;
    std::unique_ptr<quillmoss::UpdatesPagePresenter> m_quietPage;
    std::unique_ptr<quillmoss::UpdatesPagePresenter> m_scanningPage;
    std::unique_ptr<quillmoss::UpdatesPagePresenter> m_page;
    std::unique_ptr<quillmoss::CompletionToastPresenter> m_toast;
};
