/*
 * Keeps the user's choices per app: which are ignored, which are updated only by hand and which
 * version is skipped. Changes pass through the edit methods, which alter the member in place,
 * signal it and then store it. Listeners called directly therefore see the new value before it is
 * written. Choices can also be brought over from another updater, which is offered until the user
 * accepts or declines. Ignoring apps and importing choices both end in a notice that carries an
 * undo.
 */
#include "model/QuillmossModel.h"

#include "core/Clock.h"
#include "platform/SettingForms.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// These strings name stored settings. Changing one would leave the choices already saved under the
// old name unread.
const QString ignoredKey = QStringLiteral("ignored");
const QString manualOnlyKey = QStringLiteral("manualOnlyApps");
const QString skippedVersionsKey = QStringLiteral("skippedVersions");
const QString importAskedKey = QStringLiteral("macUpdaterImportAsked");

QString localized(const char *text)
{
    return QCoreApplication::translate("Quillmoss", text);
}

} // namespace

// The signal and the write happen even if the change left the set as it was. Callers that want to
// avoid this test for an empty change first, as addIgnored and removeIgnored do.
void QuillmossModel::editIgnored(const std::function<void(IdSet &)> &change)
{
    change(m_ignoredIDs);
    Q_EMIT ignoredIDsChanged();
    settingWritten(ignoredKey, SettingForms::storeIdSet(m_defaults, ignoredKey, m_ignoredIDs));
}

void QuillmossModel::editManualOnly(const std::function<void(IdSet &)> &change)
{
    change(m_manualOnlyIDs);
    Q_EMIT manualOnlyIDsChanged();
    settingWritten(manualOnlyKey, SettingForms::storeIdSet(m_defaults, manualOnlyKey, m_manualOnlyIDs));
}

void QuillmossModel::editSkippedVersions(const std::function<void(TextMap &)> &change)
{
    change(m_skippedVersions);
    Q_EMIT skippedVersionsChanged();
    settingWritten(skippedVersionsKey, SettingForms::storeTextMap(m_defaults, skippedVersionsKey, m_skippedVersions));
}

// The caller's view decides the direction, not the stored set. If it is out of date, for example
// true for an id that is no longer in the set, the removal does nothing and the id is not flipped
// back in.
void QuillmossModel::toggleManualOnly(bool currentlyManual, const QString &id)
{
    editManualOnly([&](IdSet &ids) {
        if (currentlyManual)
            ids.remove(id);
        else
            ids.insert(id);
    });
}

// Both lists are united with what is there, so nothing already chosen is lost and duplicates
// collapse.
void QuillmossModel::mergeManualOnlyAndIgnored(const QStringList &manualOnly, const QStringList &ignored)
{
    editManualOnly([&](IdSet &ids) { ids.unite(IdSet(manualOnly.cbegin(), manualOnly.cend())); });
    editIgnored([&](IdSet &ids) { ids.unite(IdSet(ignored.cbegin(), ignored.cend())); });
}

void QuillmossModel::unignore(const QString &id)
{
    editIgnored([&](IdSet &ids) { ids.remove(id); });
}

void QuillmossModel::addIgnored(const IdSet &added)
{
    if (!added.isEmpty())
        editIgnored([&](IdSet &ids) { ids.unite(added); });
}

void QuillmossModel::removeIgnored(const IdSet &removed)
{
    if (!removed.isEmpty())
        editIgnored([&](IdSet &ids) { ids.subtract(removed); });
}

void QuillmossModel::ignoreApps(const IdSet &ids)
{
    // Ids that were already ignored are left out, which the undo relies on. With A ignored and A
    // and B passed in, only B is added, and undoing leaves A ignored.
    const IdSet added = IdSet(ids).subtract(m_ignoredIDs);
    if (added.isEmpty())
        return;
    addIgnored(added);

    Records shown;
    for (const AppRecord &record : m_records) {
        if (added.contains(record.id()))
            shown.append(record);
    }
    shown = sortedByDisplayName(std::move(shown));
    const QString text = shown.size() == 1 ? localized("Ignored %1.").arg(displayName(shown.first().app))
                                           : localized("Ignored %1 apps.").arg(static_cast<qint64>(shown.size()));
    UrlList icons;
    // The closure outlives this call, so it holds its own copy of the ids and a guarded pointer
    // that turns null if the model is destroyed first.
    for (const AppRecord &record : std::as_const(shown))
        icons.append(record.app.path);
    // The undo takes back only what this action added, whatever else changed since.
    QPointer<QuillmossModel> self(this);
    showCompletionNotice(text, icons, [self, added]() -> QCoro::Task<void> {
        if (self)
            self->removeIgnored(added);
        co_return;
    });
}

// An app holds at most one skip: inserting under the same id replaces the earlier key. A record
// without a release key has nothing to skip.
void QuillmossModel::skipVersion(const AppRecord &record)
{
    const std::optional<QString> key = record.releaseKey();
    if (!key)
        return;
    editSkippedVersions([&](TextMap &skipped) { skipped.insert(record.id(), *key); });
}

void QuillmossModel::unskipVersion(const QString &id)
{
    editSkippedVersions([&](TextMap &skipped) { skipped.remove(id); });
}

void QuillmossModel::stopWaitingForReturn(const QString &id)
{
    // The signal goes out before the set changes, so a directly connected listener still finds the
    // id among those waiting.
    Q_EMIT returnHandled(id);
    IdSet waiting = m_waitingReturnIDs;
    waiting.remove(id);
    setWaitingReturnIDs(waiting);
}

QList<MacUpdaterImport::InstalledApp> QuillmossModel::macUpdaterApps() const
{
    QList<MacUpdaterImport::InstalledApp> apps;
    apps.reserve(m_records.size());
    for (const AppRecord &record : m_records)
        apps.append({record.id(), record.app.path.toLocalFile(), record.app.name});
    return apps;
}

// Reduces the import plan to what would really change, so that an offer does not list choices the
// user already has here.
MacUpdaterImport::Plan QuillmossModel::macUpdaterChanges(const PropertyValue::Dictionary &settings) const
{
    const MacUpdaterImport::Plan plan = m_services.planMacUpdaterImport(settings, macUpdaterApps(), m_clock.now());
    MacUpdaterImport::Plan changes;
    changes.ignore = IdSet(plan.ignore).subtract(m_ignoredIDs);
    for (auto skip = plan.skip.cbegin(); skip != plan.skip.cend(); ++skip) {
        if (MacUpdaterImport::isNewSkip(skip.key(), skip.value(), m_ignoredIDs, m_skippedVersions))
            changes.skip.insert(skip.key(), skip.value());
    }
    return changes;
}

// The other updater's settings are read only if the question is still open and there are records
// to match them with. Otherwise, or if nothing new is found, an earlier offer is cleared.
void QuillmossModel::offerMacUpdaterImport()
{
    if (!SettingForms::lenientBool(m_defaults, importAskedKey) && !m_records.isEmpty()) {
        if (const auto settings = m_services.loadMacUpdaterSettings()) {
            const MacUpdaterImport::Plan changes = macUpdaterChanges(*settings);
            setMacUpdaterOffer(changes.ignore.isEmpty() && changes.skip.isEmpty() ? OptionalPlan() : changes);
            return;
        }
    }
    setMacUpdaterOffer(std::nullopt);
}

void QuillmossModel::declineMacUpdaterImport()
{
    if (!m_defaults.setBool(importAskedKey, true))
        SettingForms::reportUnsaved(m_defaults, importAskedKey);
    setMacUpdaterOffer(std::nullopt);
}

void QuillmossModel::applyMacUpdaterImport(const MacUpdaterImport::Plan &plan)
{
    if (!m_defaults.setBool(importAskedKey, true))
        SettingForms::reportUnsaved(m_defaults, importAskedKey);
    setMacUpdaterOffer(std::nullopt);
    // Both values must be taken before the edits. Afterwards the new ignores would come out empty,
    // and the saved skips would already include the imported ones.
    const IdSet newIgnores = IdSet(plan.ignore).subtract(m_ignoredIDs);
    const TextMap before = m_skippedVersions;
    editIgnored([&](IdSet &ids) { ids.unite(newIgnores); });
    editSkippedVersions([&](TextMap &skipped) { skipped.insert(plan.skip); });

    // Choices are counted, not apps: two new ignores and three skips make five, even if one app
    // has both. Icons are added once per matching record.
    const qint64 count = newIgnores.size() + plan.skip.size();
    UrlList icons;
    for (const AppRecord &record : m_records) {
        if (newIgnores.contains(record.id()) || plan.skip.contains(record.id()))
            icons.append(record.app.path);
    }
    // The undo restores the skips as they were before the import, dropping any made since.
    QPointer<QuillmossModel> self(this);
    showCompletionNotice(localized("Brought over %1 choices from MacUpdater.").arg(count), icons,
                         [self, newIgnores, before]() -> QCoro::Task<void> {
                             if (self) {
                                 self->removeIgnored(newIgnores);
                                 self->setSkippedVersions(before);
                             }
                             co_return;
                         });
}

} // namespace quillmoss
