/*
 * Turns the model of the scanned sample Mac into plain variant maps, all within the constructor.
 * Headlines come from the record and update counts, the inventory headline from one pass over the
 * status sections, and the empty states from fixed texts. The helpers above the constructor fix
 * the key names that the maps share. The result is stored in one step at the end, so a sample that
 * is not ready leaves the map empty.
 */
#include "GalleryHeroes.h"

#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "records/AppLanguage.h"
#include "records/AppLocale.h"
#include "records/ByteCountText.h"

#include <QVariantList>

#include <algorithm>

using namespace quillmoss;

namespace {

// Only `scribbled` is translated here; `lead` and `subline` must arrive translated, because
// callers fill in their counts first.
QVariantMap headline(const QString &lead, const char *scribbled, const QString &subline, const QVariantList &parts = {})
{
    return {{QStringLiteral("lead"), lead},
            {QStringLiteral("scribbled"), localizedInAppLanguage(scribbled)},
            {QStringLiteral("subline"), subline},
            {QStringLiteral("parts"), parts}};
}

QVariantMap link(const QString &text)
{
    return {{QStringLiteral("text"), text}, {QStringLiteral("isLink"), true}};
}

// What the Updates page says under "can update.": the size of the waiting downloads or what comes
// from the App Store, then how many of them are critical.
QString pendingSubline(const QuillmossModel::Records &pending, bool featured, const QLocale &locale)
{
    // Each record must carry an update, since it is read below without a check; the caller passes
    // pendingUpdates().
    qint64 total = 0;
    int store = 0;
    int critical = 0;
    for (const AppRecord &record : pending) {
        // A download of unknown size adds nothing, so the total covers only the sizes that are
        // known.
        total += record.update->downloadSize.value_or(0);
        // Counts only App Store updates that cannot be installed from within the app; the others
        // are covered by the size or the waiting count.
        store += record.update->via == UpdateSource::macAppStore && !record.canUpdateInApp();
        critical += record.update->isSecurityFix;
    }
    const int count = int(pending.size());
    const QString size = fileByteCount(total, locale);
    QString first;
    // The branches go from most to least specific. With one download of 24,000,000 bytes and one
    // App Store update without a size, total and store are both above zero, so the size and "1
    // from the App Store" are joined. Two updates with no known size and none from the store fall
    // through to "2 waiting".
    if (total > 0 && store > 0)
        first = localizedInAppLanguage("%1 · %n from the App Store", store).arg(size);
    else if (store == count)
        first = localizedInAppLanguage("%n from the App Store", store);
    else if (total > 0)
        first = size;
    else
        first = localizedInAppLanguage("%n waiting", count);
    // The number needs both a featured security update and at least one critical record; otherwise
    // the line ends in "none critical".
    const QString second = featured && critical > 0 ? localizedInAppLanguage("%n critical", critical)
                                                    : localizedInAppLanguage("none critical");
    return localizedInAppLanguage("%1 · %2").arg(first, second);
}

// Without an action title the map still has the key, holding an empty string, so every empty state
// has the same set of keys.
QVariantMap emptyState(const QString &title, const char *body, const char *glyph, const char *actionTitle = nullptr,
                       double tick = 1)
{
    return {{QStringLiteral("title"), title},
            {QStringLiteral("body"), localizedInAppLanguage(body)},
            {QStringLiteral("glyph"), QString::fromLatin1(glyph)},
            {QStringLiteral("actionTitle"), actionTitle ? localizedInAppLanguage(actionTitle) : QString()},
            {QStringLiteral("tick"), tick}};
}

} // namespace

GalleryHeroes::GalleryHeroes()
{
    if (!m_mac.isReady())
        return;
    QuillmossModel &model = m_mac.wiring().model();
    const Platform &platform = m_mac.wiring().platform();
    const QLocale locale = currentAppLocale(*platform.defaults, *platform.globalDefaults);
    const int scanned = int(model.records().size());
    // Raises the count to at least 2: 0 or 1 becomes 2, while 5 stays 5.
    const QuillmossModel::Records pending = model.pendingUpdates();
    // Every check of the sample answers; the headline for failed checks shows two, as after two
    // had failed.
    const int failed = std::max(model.failedCheckCount(), 2);

    // %n is filled in by the translation call and %1 by arg() afterwards. The reading headline
    // halves the count with integer division, so 29 scanned apps read "14 of 29".
    const QVariantList headlines = {
        headline(localizedInAppLanguage("Reading"), "your apps.",
                 localizedInAppLanguage("%1 of %n apps read", scanned).arg(QLocale().toString(scanned / 2))),
        headline(localizedInAppLanguage("%n apps", int(pending.size())), "can update.",
                 pendingSubline(pending, model.firstSecurityUpdate().has_value(), locale)),
        headline(localizedInAppLanguage("Some apps"), "weren’t checked.", QString(),
                 {link(localizedInAppLanguage("%n apps couldn’t be checked", failed)),
                  link(localizedInAppLanguage("The rest are up to date"))}),
        headline(localizedInAppLanguage("Everything is"), "up to date.", QString(),
                 {link(localizedInAppLanguage("%n apps scanned", scanned))}),
    };

    // The Apps page with "Up to date" and "Updates itself" hidden.
    int visible = 0;
    // Apps that are not tracked count twice on purpose: within `visible` and again on their own.
    // With 5 behind and 3 not tracked, visibleCount is 8 and notSupportedCount is 3.
    int notTracked = 0;
    QVariantList hidden;
    for (const QuillmossModel::StatusSection &section : model.statusSections()) {
        const int count = int(section.records.size());
        switch (section.status) {
        case QuillmossModel::AppStatus::behind:
            visible += count;
            break;
        case QuillmossModel::AppStatus::notTracked:
            visible += count;
            notTracked = count;
            break;
        case QuillmossModel::AppStatus::upToDate:
            // Hidden categories are listed in the order in which the model returns its sections.
            hidden.append(QVariantMap{{QStringLiteral("name"), localizedInAppLanguage("Up to date")},
                                      {QStringLiteral("count"), count}});
            break;
        case QuillmossModel::AppStatus::updatesItself:
            hidden.append(QVariantMap{{QStringLiteral("name"), localizedInAppLanguage("Updates itself")},
                                      {QStringLiteral("count"), count}});
            break;
        case QuillmossModel::AppStatus::ignored:
            // Ignored apps go into neither the visible count nor the hidden categories.
            break;
        }
    }

    const QVariantList emptyStates = {
        emptyState(localizedInAppLanguage("Reading version numbers."),
                   "Only version numbers are compared. Nothing leaves this Mac.", "reading"),
        emptyState(localizedInAppLanguage("The check didn’t get an answer."),
                   "If you’re offline, connect and check again.", "search", "Check again"),
        emptyState(localizedInAppLanguage("Nothing waiting."),
                   "No installable updates. See Apps for the full inventory.", "clear", "View all apps"),
        emptyState(localizedInAppLanguage("Nothing set aside."),
                   "Ignore apps from their details or select them on Apps.", "ignored", "Browse apps"),
        emptyState(localizedInAppLanguage("No app called “%1”.").arg(QStringLiteral("Photon")),
                   "Search by app name or bundle ID.", "search"),
        emptyState(localizedInAppLanguage("No categories shown."), "Choose a category in Settings.", "search",
                   "Choose categories"),
    };

    m_initial = {{QStringLiteral("headlines"), headlines},
                 {QStringLiteral("inventory"), QVariantMap{{QStringLiteral("visibleCount"), visible},
                                                           {QStringLiteral("notSupportedCount"), notTracked},
                                                           {QStringLiteral("hiddenCategories"), hidden}}},
                 {QStringLiteral("emptyStates"), emptyStates}};
}
