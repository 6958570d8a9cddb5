#pragma once

#include "ScannedSampleMac.h"
#include "ui/pages/IgnoredPagePresenter.h"
#include "ui/pages/InventoryListModel.h"
#include "ui/pages/InventoryPagePresenter.h"
#include "ui/pages/SelectionPort.h"

#include <QTemporaryDir>

#include <memory>

// The Apps and Ignored pages' pieces over the sample Mac's model after one scan: every section
// of the list with one app revealed, one selected and one that can be rolled back; with
// `setAside`, two apps ignored and one offered version skipped. The page's headline counts the
// same apps with "Updates itself" filtered out, so its filter menu has an entry.
class GalleryInventory
{
public:
    explicit GalleryInventory(bool setAside);
    GalleryInventory(const GalleryInventory &) = delete;
    GalleryInventory &operator=(const GalleryInventory &) = delete;
    ~GalleryInventory();

    // None when the sample could not be made (the reason is on stderr).
    quillmoss::InventoryListModel *list() { return m_list.get(); }
    quillmoss::IgnoredPagePresenter *ignored() { return m_ignored.get(); }
    quillmoss::InventoryPagePresenter *page() { return m_page.get(); }

private:
    ScannedSampleMac m_mac;
    quillmoss::SelectionPort::IdSet m_selected;
    quillmoss::SelectionPort::IdSet m_ignoreSelected;
    std::unique_ptr<quillmoss::SelectionPort> m_selection;
    std::unique_ptr<quillmoss::SelectionPort> m_ignoreSelection;
    std::unique_ptr<quillmoss::InventoryListModel> m_list;
    std::unique_ptr<quillmoss::IgnoredPagePresenter> m_ignored;
    QTemporaryDir m_filterFolder;
    std::unique_ptr<quillmoss::UserDefaults> m_filters;
    std::unique_ptr<quillmoss::InventoryPagePresenter> m_page;
};
