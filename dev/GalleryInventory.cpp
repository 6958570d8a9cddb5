/*
 * Builds the list, the ignored page and, without `setAside`, the headline page over one shared
 * model. Any ignoring and skipping is done on the model before the presenters are created. Each
 * selection lives in a set of this class, and a SelectionPort reads it, writes it and announces
 * changes.
 */
#include "GalleryInventory.h"

#include "app/AppWiring.h"
#include "backups/DataProgress.h"
#include "model/QuillmossModel.h"
#include "platform/Platform.h"
#include "platform/PlistUserDefaults.h"

using namespace quillmoss;

namespace {

// The first record of a section, or none.
std::optional<AppRecord> firstOf(const QuillmossModel &model, QuillmossModel::AppStatus status, int skip = 0)
{
    // `skip` is an index within the section: 1 asks for the second record, and a section with only
    // one gives none.
    for (const QuillmossModel::StatusSection &section : model.statusSections())
        if (section.status == status && section.records.size() > skip)
            return section.records.at(skip);
    return std::nullopt;
}

} // namespace

GalleryInventory::GalleryInventory(bool setAside)
{
    if (!m_mac.isReady())
        return;
    QuillmossModel &model = m_mac.wiring().model();
    using Status = QuillmossModel::AppStatus;
    // Picked before anything is set aside, while the sections still stand as scanned.
    const std::optional<AppRecord> rolledBack = firstOf(model, Status::behind);
    if (setAside) {
        SelectionPort::IdSet setAsideIDs;
        // Takes at most one app from each status, so up to two are ignored.
        for (const Status status : {Status::upToDate, Status::notTracked})
            if (const std::optional<AppRecord> record = firstOf(model, status))
                setAsideIDs.insert(record->id());
        model.addIgnored(setAsideIDs);
        if (const std::optional<AppRecord> skipped = firstOf(model, Status::behind, 1))
            model.skipVersion(*skipped);
    }
    m_selection = std::make_unique<SelectionPort>([this] { return m_selected; },
                                                  [this](const SelectionPort::IdSet &ids) {
                                                      // The set is stored before the signal, so a listener
                                                      // that reads the selection back sees the new one.
                                                      m_selected = ids;
                                                      Q_EMIT m_selection->changed();
                                                  });
    m_ignoreSelection = std::make_unique<SelectionPort>([this] { return m_ignoreSelected; },
                                                        [this](const SelectionPort::IdSet &ids) {
                                                            m_ignoreSelected = ids;
                                                            Q_EMIT m_ignoreSelection->changed();
                                                        });
    // The id is copied into the callback because `rolledBack` ends with the constructor.
    m_list = std::make_unique<InventoryListModel>(InventoryListModel::Collaborators{
        .model = model,
        .defaults = *m_mac.wiring().platform().defaults,
        .selection = *m_selection,
        .data = DataProgress::shared(),
        .canRollBack = [id = rolledBack ? rolledBack->id()
                                        : QString()](const InstalledApp &app) { return app.bundleIdentifier == id; },
        .openSettings = {}});
    m_ignored = std::make_unique<IgnoredPagePresenter>(model, *m_ignoreSelection);
    m_list->loadStoredState();
    if (setAside) {
        const QuillmossModel::Records listed = m_ignored->ignoredRecords();
        if (!listed.isEmpty())
            m_ignored->toggle(listed.first().id());
        // The set-aside variant ends here, so page() stays null for it.
        return;
    }
    // The page gets a defaults store of its own, so the hidden category does not reach the list,
    // which reads the platform's defaults.
    m_filters = PlistUserDefaults::open(m_filterFolder.path(), QStringLiteral("gallery.filters"));
    m_filters->setBool(QStringLiteral("showInventorySelfUpdating"), false);
    m_page = std::make_unique<InventoryPagePresenter>(model, *m_filters, std::function<void()>());
    if (const std::optional<AppRecord> revealed = firstOf(model, Status::upToDate))
        model.reveal({revealed->id()});
    if (rolledBack)
        m_list->toggleSelection(rolledBack->id());
}

// Members go in reverse order: the page before its filters, the list before the selection ports,
// and m_mac last.
GalleryInventory::~GalleryInventory() = default;
