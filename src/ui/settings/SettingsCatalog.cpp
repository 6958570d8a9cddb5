/*
 * Builds the fixed, ordered table of settings blocks once and picks from it the blocks that exist
 * under given conditions. The table holds English source texts, marked for translation but not yet
 * translated; title() and subtitle() translate them when asked. A block's English title doubles as
 * its id, so rewording one here also changes the key that listed() and title() compare with and
 * that other settings features use.
 */
#include "ui/settings/SettingsCatalog.h"

#include <QCoreApplication>

namespace quillmoss {

namespace {

// Decodes without translating, so an id is the same in every app language.
QString text(const char *english)
{
    return QString::fromUtf8(english);
}

QList<SettingsSection> makeAll()
{
    using T = SettingsTab;
    // The defaults describe the commonest block: no subtitle, and not the last of its tab.
    const auto section = [](const char *id, T tab, const char *subtitle = "", bool last = false) {
        return SettingsSection{text(id), tab, text(subtitle), last};
    };
    // The tabs are interleaved, so the last flag marks the end of a tab and not of the list:
    // "Ignored apps" ends Sources although blocks of Updates and About follow it. A block added
    // after a flagged one of the same tab must take the flag over.
    return {
        section(QT_TRANSLATE_NOOP("Quillmoss", "How much to do on its own"), T::updates),
        section(QT_TRANSLATE_NOOP("Quillmoss", "When to install"), T::updates),
        section(
            QT_TRANSLATE_NOOP("Quillmoss", "Keep these manual"), T::updates,
            QT_TRANSLATE_NOOP("Quillmoss", "Their updates still show in Updates, and install only when you choose.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Check for updates"), T::updates),
        section(QT_TRANSLATE_NOOP("Quillmoss", "When an update is found"), T::updates),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Where Quillmoss looks"), T::sources),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Command-line tools"), T::sources,
                QT_TRANSLATE_NOOP("Quillmoss", "Quillmoss shows what's behind and never updates tools on its own. "
                                               "Tool updates can't be rolled back.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Apps view"), T::appearance,
                QT_TRANSLATE_NOOP("Quillmoss", "Choose which inventory categories appear in Apps.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Updates at once"), T::updates,
                QT_TRANSLATE_NOOP("Quillmoss",
                                  "How many apps update side by side. Each one uses memory while it downloads and "
                                  "checks the app: 2 at once needs 16 GB or more, 3 needs 32 GB or more. Automatic "
                                  "picks what suits this Mac.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Open apps"), T::updates,
                QT_TRANSLATE_NOOP("Quillmoss",
                                  "When you update an app that has a window open, Quillmoss asks whether to close it "
                                  "now or update it when you quit it. Apps in the menu bar or the background update "
                                  "without asking.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Backups"), T::updates),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Language"), T::general),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Move to a new Mac"), T::general,
                QT_TRANSLATE_NOOP("Quillmoss", "Save your apps, tools and Quillmoss settings to a file, then open it "
                                               "in Quillmoss on the new Mac to set it up.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "History"), T::general,
                QT_TRANSLATE_NOOP("Quillmoss", "The list of past updates on the History page. Clearing it leaves the "
                                               "copies kept for rolling back.")),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Startup"), T::general),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Help improve Quillmoss"), T::general),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Permissions"), T::general),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Quit behavior"), T::general,
                QT_TRANSLATE_NOOP("Quillmoss", "Off hides the window; Quillmoss stays in the menu bar."), true),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Appearance"), T::appearance, "", true),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Keyboard shortcuts"), T::shortcuts,
                QT_TRANSLATE_NOOP("Quillmoss", "Choose the keys Quillmoss responds to. Changes apply immediately."),
                true),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Ignored apps"), T::sources, "", true),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Quillmoss itself"), T::updates, "", true),
        section(QT_TRANSLATE_NOOP("Quillmoss", "About"), T::about),
        section(QT_TRANSLATE_NOOP("Quillmoss", "Send feedback"), T::about, "", true),
    };
}

// translate() finds an entry by its source text, so `english` must match a marked literal exactly;
// a text with no entry comes back in English.
QString localized(const QString &english)
{
    return QCoreApplication::translate("Quillmoss", english.toUtf8().constData());
}

} // namespace

const QList<SettingsSection> &SettingsCatalog::all()
{
    // Built on the first call, with initialization that C++ makes thread-safe, and kept until the
    // program ends, so the returned reference stays valid for callers.
    static const QList<SettingsSection> sections = makeAll();
    return sections;
}

// Filters without reordering. With autonomy at nothing and no self-update, three of the
// twenty-four blocks drop out and twenty-one remain.
QList<SettingsSection> SettingsCatalog::listed(const SettingsConditions &conditions)
{
    const bool automatic = conditions.autonomy != AutonomyLevel::nothing;
    QList<SettingsSection> sections;
    // Taken by value on purpose: isLast may be changed below, and the shared list behind all()
    // must not change with it.
    for (SettingsSection section : all()) {
        if (!automatic && (section.id == u"When to install" || section.id == u"Keep these manual"))
            continue;
        if (section.id == QLatin1String(selfUpdate) && !conditions.selfUpdate)
            continue;
        // "Quillmoss itself" is the block that normally ends the Updates tab. When it is skipped,
        // "Backups" is the last one left there and takes the flag; otherwise it stays unflagged.
        if (section.id == u"Backups")
            section.isLast = !conditions.selfUpdate;
        sections.append(section);
    }
    return sections;
}

QString SettingsCatalog::title(const QString &id, qsizetype ignoredCount)
{
    // The count goes into the shown title only, never into the id, so the block's keys don't
    // change as apps are ignored. A count of 3 gives "Ignored apps · 3"; 0 falls through to the
    // plain title.
    if (id == QLatin1String(ignoredApps) && ignoredCount > 0)
        return QCoreApplication::translate("Quillmoss", "Ignored apps · %1").arg(static_cast<qint64>(ignoredCount));
    return localized(id);
}

QString SettingsCatalog::subtitle(const SettingsSection &section)
{
    // A block without a subtitle skips the lookup and gets a null string, which isEmpty() also
    // reports as empty.
    return section.subtitle.isEmpty() ? QString() : localized(section.subtitle);
}

} // namespace quillmoss
