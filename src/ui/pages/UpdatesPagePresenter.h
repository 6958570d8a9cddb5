#pragma once

#include "backups/DataProgress.h"
#include "core/Clock.h"
#include "history/HistoryEntry.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "queue/UpdateQueue.h"
#include "records/AppRecord.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/pages/HeroPresenter.h"
#include "ui/pages/PageNavigator.h"
#include "ui/pages/RecentUpdateListModel.h"
#include "ui/pages/RuledTablePresenter.h"
#include "ui/pages/UpdatesPageRules.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>

namespace quillmoss {

// What the Updates page shows and does: its headline, the first scan's progress, the last
// error, the featured critical update, and which content fills the rest. The page view is made
// anew each time the page is shown, and so is this presenter: the two things it remembers (it
// saw the first scan, it saw pending updates) start false with every page. The page declares it
// over its window, and it makes the page's table, which ticks the window's selection.
class UpdatesPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(quillmoss::UpdateQueue *queue MEMBER m_queue REQUIRED)
    Q_PROPERTY(quillmoss::HistoryStore *history MEMBER m_history REQUIRED)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults REQUIRED)
    Q_PROPERTY(quillmoss::DataProgress *progress MEMBER m_progress REQUIRED)
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation REQUIRED)
    Q_PROPERTY(quillmoss::PageNavigator *window MEMBER m_navigator REQUIRED)
    Q_PROPERTY(quillmoss::RuledTablePresenter *table READ table CONSTANT)
    // The headline's texts; a click on its n-th part comes back through activateHeroPart(n).
    Q_PROPERTY(quillmoss::HeroPresenter *hero READ heroPointer CONSTANT)
    Q_PROPERTY(bool heroDrawsIn READ heroDrawsIn NOTIFY headlineChanged)
    Q_PROPERTY(bool showsFirstScan READ showsFirstScan NOTIFY scanChanged)
    Q_PROPERTY(int scanDone READ scanDone NOTIFY scanChanged)
    Q_PROPERTY(int scanTotal READ scanTotal NOTIFY scanChanged)
    Q_PROPERTY(QString pendingSubline READ pendingSubline NOTIFY headlineChanged)
    Q_PROPERTY(QList<quillmoss::AppRecord> tableRecords READ tableRecords NOTIFY contentChanged)
    Q_PROPERTY(bool nothingWaiting READ nothingWaiting NOTIFY contentChanged)
    Q_PROPERTY(Content content READ content NOTIFY contentChanged)
    // The content's name as the view switches on it ("firstScan", ..., "table").
    Q_PROPERTY(QString contentKey READ contentKey NOTIFY contentChanged)
    // The empty state of the first-scan, check-failed and nothing-waiting contents; no action
    // title means no button. The glyph is a raw value of the empty state's marks.
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY contentChanged)
    Q_PROPERTY(QString emptyBody READ emptyBody NOTIFY contentChanged)
    Q_PROPERTY(QString emptyGlyph READ emptyGlyph NOTIFY contentChanged)
    Q_PROPERTY(QString emptyActionTitle READ emptyActionTitle NOTIFY contentChanged)
    Q_PROPERTY(double emptyTick READ emptyTick NOTIFY contentChanged)
    Q_PROPERTY(bool tableStaggersIn READ tableStaggersIn NOTIFY contentChanged)
    Q_PROPERTY(bool storeNote READ storeNote NOTIFY contentChanged)
    Q_PROPERTY(bool sawFirstScan READ sawFirstScan NOTIFY contentChanged)
    Q_PROPERTY(bool sawPending READ sawPending NOTIFY contentChanged)
    // The error banner.
    Q_PROPERTY(bool showsError READ showsError NOTIFY errorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)
    Q_PROPERTY(bool offersTerminal READ offersTerminal NOTIFY errorChanged)
    // The poster line of the first pending security fix.
    Q_PROPERTY(bool showsPoster READ showsPoster NOTIFY posterChanged)
    Q_PROPERTY(QString posterID READ posterID NOTIFY posterChanged)
    Q_PROPERTY(QString posterName READ posterName NOTIFY posterChanged)
    Q_PROPERTY(QString posterIconPath READ posterIconPath NOTIFY posterChanged)
    Q_PROPERTY(QString posterSubline READ posterSubline NOTIFY posterChanged)
    Q_PROPERTY(bool posterHighlighted READ posterHighlighted NOTIFY posterChanged)
    // The recent-updates card's lines, as maps {id, name, from, to, day, iconPath, changeLabel}.
    Q_PROPERTY(quillmoss::RecentUpdateListModel *recentEntries READ recentModel CONSTANT)

public:
    // The first matching row of the page's content table.
    enum class Content { firstScan, checkFailed, recentUpdates, nothingWaiting, table };
    Q_ENUM(Content)

    // Everything but `reduceMotion` must outlive it.
    struct Collaborators {
        QuillmossModel &model;
        UpdateQueue &queue;
        HistoryStore &history;
        Clock &clock;
        std::function<bool()> reduceMotion;
    };

    // For QML, which sets the window's parts and then starts it.
    explicit UpdatesPagePresenter(QObject *parent = nullptr);
    // Started at once, with no table.
    explicit UpdatesPagePresenter(Collaborators collaborators, QObject *parent = nullptr);
    ~UpdatesPagePresenter() override;

    static Content contentFor(bool firstScan, bool nothingWaiting, int failedCheckCount, bool sawPending,
                              bool hasRecentEntries);

    HeroPresenter &hero() { return *m_hero; }
    HeroPresenter *heroPointer() { return m_hero; }
    RuledTablePresenter *table() const { return m_table; }
    UpdatesHeadline::Case headlineCase() const { return m_headline.headlineCase; }
    bool heroDrawsIn() const;
    bool showsFirstScan() const;
    int scanDone() const;
    int scanTotal() const;
    QString pendingSubline() const;
    QList<AppRecord> tableRecords() const;
    bool nothingWaiting() const;
    Content content() const;
    QString contentKey() const;
    QString emptyTitle() const;
    QString emptyBody() const;
    QString emptyGlyph() const;
    QString emptyActionTitle() const;
    double emptyTick() const;
    bool tableStaggersIn() const { return m_sawFirstScan && !reduceMotion(); }
    bool storeNote() const;
    bool sawFirstScan() const { return m_sawFirstScan; }
    bool sawPending() const { return m_sawPending; }
    bool showsError() const;
    QString errorMessage() const;
    bool offersTerminal() const;
    bool showsPoster() const;
    QString posterID() const;
    QString posterName() const;
    QString posterIconPath() const;
    QString posterSubline() const;
    bool posterHighlighted() const;
    const QList<HistoryEntry> &recentUpdates() const { return m_recent; }
    QList<RecentUpdateListModel::Line> recentEntries() const;
    RecentUpdateListModel *recentModel() { return &m_recentLines; }

public Q_SLOTS:
    // The hero row came on screen: without any records, a forced scan starts.
    void heroAppeared();
    // A part of the headline was clicked, by its place in the line.
    void activateHeroPart(int index);
    void checkAgain();
    // The empty state's button: "Check again" or "View all apps".
    void emptyAction();
    void openTerminal();
    void dismissError();
    void installPoster();
    void viewHistory() { Q_EMIT goToHistoryRequested(); }
    void viewAllApps() { Q_EMIT goToAppsRequested(); }

Q_SIGNALS:
    // The headline's texts moved (the hero presenter tells its own), or whether it draws in.
    void headlineChanged();
    // The first scan's progress.
    void scanChanged();
    // What fills the page under the banners: the content, its empty state and the table's rows.
    void contentChanged();
    void errorChanged();
    void posterChanged();
    void goToAppsRequested();
    void goToHistoryRequested();
    // The banner's "Open in Terminal"; whoever can hand work to a terminal answers it.
    void openTerminalRequested();

protected:
    void start() override;

private:
    void makeTable();
    // Reads the state after a change of the scan, the records or the pending updates: the two
    // flags, then the headline, then says so.
    void refresh();
    void refreshLines() { m_recentLines.setLines(recentEntries()); }
    void readRecentEntries();
    void watchModel();
    bool reduceMotion() const { return m_reduceMotion && m_reduceMotion(); }
    static QCoro::Task<void> forcedScan(QPointer<QuillmossModel> model, QPointer<UpdatesPagePresenter> page);

    QuillmossModel *m_model = nullptr;
    DataProgress *m_progress = nullptr;
    UpdateQueue *m_queue = nullptr;
    HistoryStore *m_history = nullptr;
    Clock *m_clock = nullptr;
    UserDefaults *m_defaults = nullptr;
    Foundation *m_foundation = nullptr;
    PageNavigator *m_navigator = nullptr;
    std::function<bool()> m_reduceMotion;
    HeroPresenter *m_hero;
    RuledTablePresenter *m_table = nullptr;
    UpdatesHeadline m_headline;
    QList<HistoryEntry> m_recent;
    RecentUpdateListModel m_recentLines;
    bool m_sawFirstScan = false;
    bool m_sawPending = false;
};

} // namespace quillmoss
