/*
 * Prepares what the history tests share: entries with usable defaults, a way to fill the store,
 * and the services a page presenter is built from. Those services point back into the fixture:
 * pendingTools and backedUp are the answers the page gets, and went collects where it tried to go.
 * A test sets the answers, stores or passes entries, acts, and then reads went or the model.
 */
#pragma once

#include "platform/AppLocator.h"
#include "support/ModelFixture.h"
#include "ui/pages/HistoryPagePresenter.h"
#include "ui/pages/HistoryRowPresenter.h"

#include <QStringList>
#include <QTimeZone>

#include <memory>

namespace quillmoss::test {

// A real model and history store on a fake clock, the page's way out recorded here, and the
// workspace's apps found in the test's /Applications.
class HistoryFixture : public ModelFixture
{
protected:
    // The expected texts are English, so the language is fixed here. The model already exists by
    // then, since member initializers run before this body.
    HistoryFixture() { defaults.setString(QStringLiteral("appLanguage"), QStringLiteral("en_US")); }

    // Fixed to UTC, like the zone in services(), so day boundaries do not depend on the machine.
    static QDateTime utc(int year, int month, int day, int hour, int minute)
    {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    }

    // An update of app `id` named `name` at `when`; tests change the fields they need.
    static HistoryEntry entry(const QString &id, const QString &name, const QDateTime &when,
                              HistoryEntry::Outcome::Value outcome = HistoryEntry::Outcome::Updated{},
                              HistoryEntry::Kind kind = HistoryEntry::Kind::app)
    {
        // Each call makes a new id, so two entries of one app stay distinct. The trigger is left
        // out and takes the struct's own default.
        return HistoryEntry{.id = QUuid::createUuid(),
                            .date = Timestamp::fromDateTime(when),
                            .kind = kind,
                            .itemID = id,
                            .name = name,
                            .from = QStringLiteral("1.0"),
                            .to = QStringLiteral("2.0"),
                            .source = QStringLiteral("Sparkle"),
                            .outcome = {outcome},
                            .appPath = std::nullopt,
                            .verification = std::nullopt,
                            .note = std::nullopt};
    }

    // The entries newest first, as the store keeps them.
    void keep(QList<HistoryEntry> entries)
    {
        // Comparing b with a gives descending dates, and the stable sort leaves entries of equal
        // date in the order given.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const HistoryEntry &a, const HistoryEntry &b) { return b.date < a.date; });
        history->setEntries(entries);
    }

    void list(const QList<AppRecord> &records) { listRecords(*model, records); }

    // The callbacks capture this, so the fixture must outlive the presenter. They read the fields
    // when called, which lets a test change pendingTools or backedUp after the page is built.
    HistoryPagePresenter::Services services()
    {
        return {.model = *model,
                .history = *history,
                .clock = clock,
                .pendingToolIDs = [this] { return pendingTools; },
                .hasBackups = [this](const QString &id) { return backedUp.contains(id); },
                .locator = locator,
                .goToUpdate = [this](const QString &id) { went.append(QStringLiteral("update ") + id); },
                .goToTools = [this] { went.append(QStringLiteral("tools")); },
                .openDetail = [this](const AppRecord &record) { went.append(QStringLiteral("detail ") + record.id()); },
                .zone = QTimeZone::utc()};
    }

    QStringList pendingTools;
    QSet<QString> backedUp;
    // Grows by one line per navigation, such as "update com.pending" or "tools", until a test
    // clears it.
    QStringList went;
    std::shared_ptr<const AppLocator> locator{AppLocator::applicationFolders(SystemPaths(systemRoot()))};
    std::unique_ptr<QuillmossModel> model = makeModel();
};

} // namespace quillmoss::test
