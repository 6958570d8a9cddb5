/*
 * Words and draws one history entry as a HistoryLine, and finds where the entry's app is now. A
 * stored path that still exists wins; otherwise the bundle id is looked up through the locator, on
 * a worker in locate() or at once in locateNow(). Ids go into m_asked when the question is put and
 * results into m_answers when they arrive, while m_pending counts the lookups still running. row()
 * gathers the pieces from what is known at that moment, so after changed the rows have to be built
 * again.
 */
#include "ui/pages/HistoryRowPresenter.h"

#include "platform/AppLocator.h"
#include "records/AppLanguage.h"
#include "records/RelativeDayTimeText.h"
#include "records/SkeletonDateText.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <variant>

namespace quillmoss {

namespace {

template <typename Case>
bool is(const HistoryEntry &entry)
{
    return std::holds_alternative<Case>(entry.outcome.value);
}

bool isFailed(const HistoryEntry &entry)
{
    return is<HistoryEntry::Outcome::Failed>(entry);
}

// The kinds whose itemID is looked up as an app; moves and tools are never searched for or marked
// as removed.
bool namesAnApp(const HistoryEntry &entry)
{
    return entry.kind == HistoryEntry::Kind::app || entry.kind == HistoryEntry::Kind::data;
}

// Looks at the disk on each call, so an app moved or deleted since the entry was written yields
// nothing, just like an entry with no path or one that is not a local file.
std::optional<QString> existingPath(const HistoryEntry &entry)
{
    if (!entry.appPath || !entry.appPath->isLocalFile())
        return std::nullopt;
    const QString path = entry.appPath->toLocalFile();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

QString middleDot()
{
    return QStringLiteral(" \u00B7 ");
}

} // namespace

HistoryRowPresenter::HistoryRowPresenter(std::shared_ptr<const AppLocator> locator, QObject *parent)
    : QObject(parent)
    , m_locator(std::move(locator))
{}

HistoryRowPresenter::~HistoryRowPresenter() = default;

std::optional<QString> HistoryRowPresenter::appURL(const HistoryEntry &entry) const
{
    if (std::optional<QString> path = existingPath(entry))
        return path;
    if (!namesAnApp(entry))
        return std::nullopt;
    // An id with no answer yet gives the default value; the rows are built again when the answer
    // arrives.
    return m_answers.value(entry.itemID);
}

QStringList HistoryRowPresenter::unasked(const QList<HistoryEntry> &entries) const
{
    QStringList ids;
    if (!m_locator)
        return ids;
    // Several entries often share one app. m_asked is not touched here, so this set keeps an id
    // from being listed twice in one call.
    QSet<QString> seen;
    for (const HistoryEntry &entry : entries) {
        // The disk is looked at last, after the cheaper tests have had their chance to skip the
        // entry.
        if (!namesAnApp(entry) || entry.itemID.isEmpty() || m_asked.contains(entry.itemID)
            || seen.contains(entry.itemID) || existingPath(entry))
            continue;
        seen.insert(entry.itemID);
        ids.append(entry.itemID);
    }
    return ids;
}

// Uses nothing but its arguments, so it can run on a worker without touching the presenter's
// state.
HistoryRowPresenter::Answers HistoryRowPresenter::lookUp(const AppLocator &locator, const QStringList &ids)
{
    Answers answers;
    for (const QString &id : ids)
        answers.insert(id, locator.applicationPath(id));
    return answers;
}

void HistoryRowPresenter::locate(const QList<HistoryEntry> &entries)
{
    const QStringList ids = unasked(entries);
    // With nothing to ask, no worker starts and changed is not emitted.
    if (ids.isEmpty())
        return;
    // Marked before the answer is in, so a second call during the lookup does not ask again. Apps
    // that were not found stay marked too.
    for (const QString &id : ids)
        m_asked.insert(id);
    ++m_pending;
    // The locator outlives every page; the watcher dies with this presenter and drops a late answer.
    auto *watcher = new QFutureWatcher<Answers>(this);
    // Connected before the future is set, so that a lookup that ends quickly is not missed.
    connect(watcher, &QFutureWatcher<Answers>::finished, this, [this, watcher] {
        const Answers answers = watcher->result();
        for (auto it = answers.begin(); it != answers.end(); ++it)
            m_answers.insert(it.key(), it.value());
        // Lowered before changed is emitted, because locateNow() tests the count after that signal
        // wakes it.
        --m_pending;
        // Deleted later, since the watcher is still emitting the signal that led here.
        watcher->deleteLater();
        Q_EMIT changed();
    });
    // The worker holds its own share of the locator and does not capture the presenter, which may
    // be gone before the lookup ends.
    std::shared_ptr<const AppLocator> locator = m_locator;
    watcher->setFuture(QtConcurrent::run([locator, ids] { return lookUp(*locator, ids); }));
}

// The blocking counterpart of locate(): it looks up new ids on the calling thread and then waits
// for lookups already running. It emits no changed for its own answers, so the caller reads the
// rows after it returns.
void HistoryRowPresenter::locateNow(const QList<HistoryEntry> &entries)
{
    const QStringList ids = unasked(entries);
    for (const QString &id : ids)
        m_asked.insert(id);
    if (!ids.isEmpty()) {
        // There are ids only when there is a locator, so it can be dereferenced here.
        const Answers answers = lookUp(*m_locator, ids);
        for (auto it = answers.begin(); it != answers.end(); ++it)
            m_answers.insert(it.key(), it.value());
    }
    // Each finished lookup emits changed and ends one inner loop; with two running, the loop is
    // entered up to twice. Other events are handled during the wait, so slots may run before this
    // returns.
    while (m_pending > 0) {
        QEventLoop loop;
        connect(this, &HistoryRowPresenter::changed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QString HistoryRowPresenter::title(const HistoryEntry &entry)
{
    if (entry.kind == HistoryEntry::Kind::move)
        return localizedInAppLanguage("Move to a new Mac");
    return entry.name;
}

bool HistoryRowPresenter::isRemoved(const HistoryEntry &entry) const
{
    // Follows appURL(), so an app found at a new place does not count as removed.
    return namesAnApp(entry) && !appURL(entry);
}

HistoryRowPresenter::Glyph HistoryRowPresenter::outcomeGlyph(const HistoryEntry &entry)
{
    using O = HistoryEntry::Outcome;
    const QString accent = QStringLiteral("accent");
    const QString accentWash = QStringLiteral("accentWash");
    const QString inkSecondary = QStringLiteral("inkSecondary");
    const QString chipFill = QStringLiteral("control");
    // Each branch gives symbol, label, tint and fill in that order. The last branch takes whatever
    // is not named above it, so a new outcome without its own branch would read "Data restored".
    // Where two versions go in, one arg() call places both, so a "%2" inside the first is not
    // replaced.
    return std::visit(
        [&](const auto &outcome) -> Glyph {
            using Case = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Case, O::Failed>)
                return {QStringLiteral("exclamationmark"), localizedInAppLanguage("Didn’t update to %1").arg(entry.to),
                        QStringLiteral("surface"), QStringLiteral("ink")};
            else if constexpr (std::is_same_v<Case, O::Updated>)
                return {QStringLiteral("arrow.up"),
                        localizedInAppLanguage("Updated from %1 to %2").arg(entry.from, entry.to), accent, accentWash};
            else if constexpr (std::is_same_v<Case, O::RolledBack>)
                return {QStringLiteral("arrow.uturn.backward"),
                        localizedInAppLanguage("Rolled back from %1 to %2").arg(entry.from, entry.to), inkSecondary,
                        chipFill};
            else if constexpr (std::is_same_v<Case, O::Installed>)
                return {QStringLiteral("plus"), localizedInAppLanguage("Installed %1 from a move file").arg(entry.to),
                        accent, accentWash};
            else if constexpr (std::is_same_v<Case, O::Exported>)
                return {QStringLiteral("square.and.arrow.up"), localizedInAppLanguage("Saved to a file"), inkSecondary,
                        chipFill};
            else if constexpr (std::is_same_v<Case, O::Imported>) {
                // Only a complete import gets the accent: 7 of 7 does, 5 of 7 is drawn in the
                // secondary ink.
                const bool all = outcome.installed == outcome.of;
                return {QStringLiteral("square.and.arrow.down"), localizedInAppLanguage("Set up from a file"),
                        all ? accent : inkSecondary, all ? accentWash : chipFill};
            } else if constexpr (std::is_same_v<Case, O::DataBackedUp>)
                return {QStringLiteral("externaldrive"), localizedInAppLanguage("Data backed up"), inkSecondary,
                        chipFill};
            else
                return {QStringLiteral("arrow.uturn.backward"), localizedInAppLanguage("Data restored"), inkSecondary,
                        chipFill};
        },
        entry.outcome.value);
}

// Each branch fills form, text, old version, colour and pointer in that order. The time, locale
// and zone matter only to restored data, whose backup is dated relative to now.
HistoryRowPresenter::OutcomeText HistoryRowPresenter::outcomeText(const HistoryEntry &entry, const QDateTime &now,
                                                                  const QLocale &locale, const QTimeZone &zone)
{
    using O = HistoryEntry::Outcome;
    using Form = OutcomeText::Form;
    const QString ink = QStringLiteral("ink");
    return std::visit(
        [&](const auto &outcome) -> OutcomeText {
            using Case = std::decay_t<decltype(outcome)>;
            // The version shown is the one that was not reached; the pointer invites a click,
            // which openEntry() answers by unfolding the reason.
            if constexpr (std::is_same_v<Case, O::Failed>)
                return {Form::value, entry.to, {}, QStringLiteral("inkSecondary"), localizedInAppLanguage("See why")};
            else if constexpr (std::is_same_v<Case, O::Updated> || std::is_same_v<Case, O::RolledBack>)
                return {Form::versionChange, entry.to, entry.from, ink, {}};
            else if constexpr (std::is_same_v<Case, O::Installed>)
                return {Form::value, entry.to, {}, ink, {}};
            else if constexpr (std::is_same_v<Case, O::Exported>)
                return {Form::sentence, localizedInAppLanguage("Exported %n apps", int(outcome.apps)), {}, ink, {}};
            else if constexpr (std::is_same_v<Case, O::Imported>) {
                // With 7 of 7 this reads "Set up 7 apps", with 5 of 7 "Set up 5 of 7 apps".
                const QString text =
                    outcome.installed == outcome.of
                        ? localizedInAppLanguage("Set up %n apps", int(outcome.installed))
                        : localizedInAppLanguage("Set up %1 of %2 apps").arg(outcome.installed).arg(outcome.of);
                // The pointer appears only with a note, as openEntry() unfolds a move only when it
                // has one.
                return {Form::sentence,
                        text,
                        {},
                        ink,
                        entry.note ? localizedInAppLanguage("See which weren’t") : QString()};
            } else if constexpr (std::is_same_v<Case, O::DataBackedUp>)
                return {Form::sentence, localizedInAppLanguage("Data backed up"), {}, ink, {}};
            else
                return {Form::sentence,
                        localizedInAppLanguage("Data restored from %1")
                            .arg(relativeDayTimeText(outcome.from.toDateTime(), now, locale, zone)),
                        {},
                        ink,
                        {}};
        },
        entry.outcome.value);
}

std::optional<HistoryRowPresenter::Glyph> HistoryRowPresenter::verificationGlyph(const HistoryEntry &entry)
{
    // A failed update put nothing in place to vouch for, and an entry without recorded checks gets
    // no mark either way.
    if (isFailed(entry) || !entry.verification)
        return std::nullopt;
    const UpdateVerification &v = *entry.verification;
    // The signature and the bundle id must have passed. The other two checks may be unknown, which
    // does not count against the update; only a recorded false does.
    const bool verified =
        v.signatureValid && v.sameBundleID && v.sameDeveloper.value_or(true) && v.gatekeeperAccepted.value_or(true);
    if (verified)
        return Glyph{QStringLiteral("checkmark.seal.fill"),
                     localizedInAppLanguage("Verified update"),
                     QStringLiteral("accent"),
                     {}};
    return Glyph{QStringLiteral("exclamationmark.triangle"),
                 localizedInAppLanguage("Installed, but not verified"),
                 QStringLiteral("inkSecondary"),
                 {}};
}

std::optional<HistoryRowPresenter::Glyph> HistoryRowPresenter::triggerMark(const HistoryEntry &entry)
{
    const QString faint = QStringLiteral("inkFaint");
    // An action the user started needs no mark. The automatic and on-quit cases share a symbol and
    // differ only in their words.
    switch (entry.trigger) {
    case HistoryEntry::Trigger::you:
        return std::nullopt;
    case HistoryEntry::Trigger::automatic:
        return Glyph{QStringLiteral("arrow.triangle.2.circlepath"),
                     localizedInAppLanguage("Quillmoss did this on its own"),
                     faint,
                     {}};
    case HistoryEntry::Trigger::security:
        return Glyph{QStringLiteral("checkmark.shield"),
                     localizedInAppLanguage("Critical update, installed right away"),
                     QStringLiteral("accent"),
                     {}};
    case HistoryEntry::Trigger::onQuit:
        return Glyph{QStringLiteral("arrow.triangle.2.circlepath"),
                     localizedInAppLanguage("Updated when the app quit"),
                     faint,
                     {}};
    case HistoryEntry::Trigger::quietHours:
        return Glyph{QStringLiteral("moon"), localizedInAppLanguage("Updated during quiet hours"), faint, {}};
    }
    return std::nullopt;
}

std::optional<HistoryRowPresenter::Glyph> HistoryRowPresenter::noteGlyph(const HistoryEntry &entry)
{
    // A move or a tool shows its note only in the detail line, and a failure keeps its row to the
    // reason.
    if (!namesAnApp(entry) || isFailed(entry) || !entry.note)
        return std::nullopt;
    return Glyph{
        QStringLiteral("externaldrive.badge.exclamationmark"), *entry.note, QStringLiteral("inkSecondary"), {}};
}

QString HistoryRowPresenter::detailLine(const HistoryEntry &entry)
{
    QStringList parts;
    switch (entry.kind) {
    case HistoryEntry::Kind::move:
        // A move's line is its note alone, without source or versions. With no note it would end
        // after the colon, but openEntry() does not unfold such a row.
        return localizedInAppLanguage("Not installed: %1").arg(entry.note.value_or(QString()));
    case HistoryEntry::Kind::data:
        parts.append(entry.to);
        break;
    case HistoryEntry::Kind::app:
    case HistoryEntry::Kind::tool:
        parts.append(sourceText(entry));
        // An entry without an old version shows just the new one. A failed update by hand from 1.2
        // to 1.3 reads "Manual · 1.2 → 1.3 · " and then the reason.
        parts.append(entry.from.isEmpty() ? entry.to : entry.from + QStringLiteral(" \u2192 ") + entry.to);
        if (const auto *failed = std::get_if<HistoryEntry::Outcome::Failed>(&entry.outcome.value))
            parts.append(failed->reason);
        break;
    }
    // Reached by all kinds but moves, so a note comes last, after a failure's reason.
    if (entry.note)
        parts.append(*entry.note);
    return parts.join(middleDot());
}

QString HistoryRowPresenter::sourceText(const HistoryEntry &entry)
{
    // The sources the program writes in English; any other is a name and stays as stored.
    static const char *const known[] = {"Rollback", "Rollback undone", "Its own updater", "Manual",
                                        "Move to a new Mac"};
    // The stored text is itself the key for translation, so it must match one of these exactly,
    // case included.
    for (const char *source : known) {
        if (entry.source == QLatin1String(source))
            return localizedInAppLanguage(source);
    }
    return entry.source;
}

QString HistoryRowPresenter::timeText(const HistoryEntry &entry, const QLocale &locale, const QTimeZone &zone)
{
    // In the skeleton, "j" stands for the locale's own hour cycle, so the same entry reads 14:05
    // or 2:05 PM.
    return formatBySkeleton(entry.date.toDateTime(), u"jmm", locale, zone);
}

QString HistoryRowPresenter::placeholderSymbol(const HistoryEntry &entry)
{
    switch (entry.kind) {
    case HistoryEntry::Kind::tool:
        return QStringLiteral("terminal");
    case HistoryEntry::Kind::move:
        return QStringLiteral("laptopcomputer.and.arrow.down");
    case HistoryEntry::Kind::app:
    case HistoryEntry::Kind::data:
        break;
    }
    return QStringLiteral("app.dashed");
}

QString HistoryRowPresenter::accessibilityHint(const HistoryEntry &entry)
{
    // Only the words differ; where a click really leads is decided in openEntry() from the state
    // at that time.
    return entry.kind == HistoryEntry::Kind::app ? localizedInAppLanguage("Opens details")
                                                 : localizedInAppLanguage("Shows details");
}

HistoryLine HistoryRowPresenter::row(const HistoryEntry &entry, const QDateTime &now, const QLocale &locale,
                                     const QTimeZone &zone) const
{
    // The initializers must keep the order in which HistoryLine declares its fields. Marks that do
    // not apply become an empty glyph, which has no symbol and is not drawn. The fields expanded
    // and hasMenu stay false for the page presenter to fill in. An app's path is worked out twice
    // here, each time looking at the disk.
    return {.id = entry.id.toString(QUuid::WithoutBraces),
            .title = title(entry),
            .removed = isRemoved(entry),
            .iconPath = appURL(entry).value_or(QString()),
            .placeholderSymbol = placeholderSymbol(entry),
            .glyph = outcomeGlyph(entry),
            .outcome = outcomeText(entry, now, locale, zone),
            .verification = verificationGlyph(entry).value_or(Glyph{}),
            // A failure points at its reason instead.
            .trigger = isFailed(entry) ? Glyph{} : triggerMark(entry).value_or(Glyph{}),
            .note = noteGlyph(entry).value_or(Glyph{}),
            .detail = detailLine(entry),
            .time = timeText(entry, locale, zone),
            .hint = accessibilityHint(entry)};
}

} // namespace quillmoss
