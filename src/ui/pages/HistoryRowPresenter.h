#pragma once

#include "history/HistoryEntry.h"
#include "ui/pages/HistoryLine.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quillmoss {

class AppLocator;

// What one History row shows of its entry, and where the entry's app is now. Colours are named
// by their palette entry ("accent", "inkSecondary" …) for the view to look up.
//
// An app that moved or was removed since is looked for by its bundle id through the
// workspace. Those answers are asked off the main thread once per page visit (the presenter's
// life) and remembered; until one arrives the row shows the app as not found, and `changed`
// says when answers came in.
class HistoryRowPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its page")
public:
    using Glyph = HistoryGlyph;
    using OutcomeText = HistoryOutcome;

    // `locator` may be none: then only a stored path that still exists finds an app.
    explicit HistoryRowPresenter(std::shared_ptr<const AppLocator> locator, QObject *parent = nullptr);
    ~HistoryRowPresenter() override;

    // The entry's app as it is now: its stored path when something is there, else for app and
    // data entries the workspace's answer for its id, as far as it is known yet.
    std::optional<QString> appURL(const HistoryEntry &entry) const;
    // Asks for the ids of `entries` not asked before; answers arrive later.
    void locate(const QList<HistoryEntry> &entries);
    // Asks and waits for the answers: for tools that print rows.
    void locateNow(const QList<HistoryEntry> &entries);
    bool locating() const { return m_pending > 0; }

    static QString title(const HistoryEntry &entry);
    // An app or data entry whose app is found nowhere.
    bool isRemoved(const HistoryEntry &entry) const;
    static Glyph outcomeGlyph(const HistoryEntry &entry);
    static OutcomeText outcomeText(const HistoryEntry &entry, const QDateTime &now, const QLocale &locale,
                                   const QTimeZone &zone);
    static std::optional<Glyph> verificationGlyph(const HistoryEntry &entry);
    static std::optional<Glyph> triggerMark(const HistoryEntry &entry);
    static std::optional<Glyph> noteGlyph(const HistoryEntry &entry);
    static QString detailLine(const HistoryEntry &entry);
    static QString sourceText(const HistoryEntry &entry);
    static QString timeText(const HistoryEntry &entry, const QLocale &locale, const QTimeZone &zone);
    // The symbol standing for an app that is not found, by kind.
    static QString placeholderSymbol(const HistoryEntry &entry);
    static QString accessibilityHint(const HistoryEntry &entry);

    // Everything the row view draws of `entry`; it is neither expanded nor has a menu.
    HistoryLine row(const HistoryEntry &entry, const QDateTime &now, const QLocale &locale,
                    const QTimeZone &zone) const;

Q_SIGNALS:
    void changed();

private:
    using Answers = QHash<QString, std::optional<QString>>;
    QStringList unasked(const QList<HistoryEntry> &entries) const;
    static Answers lookUp(const AppLocator &locator, const QStringList &ids);

    std::shared_ptr<const AppLocator> m_locator;
    Answers m_answers;
    QSet<QString> m_asked;
    int m_pending = 0;
};

} // namespace quillmoss
