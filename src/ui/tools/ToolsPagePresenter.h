#pragma once

#include "core/Clock.h"
#include "model/QuillmossModel.h"
#include "platform/UserDefaults.h"
#include "tools/ToolCenter.h"
#include "tools/ToolManagerID.h"
#include "tools/ToolUpdate.h"
#include "ui/foundation/Foundation.h"
#include "ui/foundation/QmlPresenter.h"
#include "ui/tools/BrokenToolsNoticePresenter.h"
#include "ui/tools/Clipboard.h"
#include "ui/tools/ToolCardListModel.h"
#include "ui/tools/ToolEnableConfirmation.h"
#include "ui/tools/ToolManagerListModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace quillmoss {

// The Tools page over the app's tool center: which cards show, in which order and with which
// arguments, the search prompt, the check stamp and the Update or progress button. The card
// order and the collapsed cards live in the user defaults and are written the moment they
// change; the query and the manager waiting for its confirmation start fresh with each page.
// The page view declares it over its window's context; it brings the page's broken-tools notice
// and the question that turns a manager on, and the widths of the columns every card shares.
class ToolsPagePresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::ToolCenter *tools MEMBER m_center NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(quillmoss::UserDefaults *defaults MEMBER m_defaults NOTIFY servicesChanged REQUIRED)
    // Its translator and label widths measure the columns.
    Q_PROPERTY(quillmoss::Foundation *foundation MEMBER m_foundation NOTIFY servicesChanged REQUIRED)
    // What the rows' command lines copy to and time "Copied" by; none: Copy does nothing.
    Q_PROPERTY(quillmoss::Clipboard *clipboard MEMBER m_clipboard NOTIFY servicesChanged)
    Q_PROPERTY(quillmoss::Clock *clock MEMBER m_clock NOTIFY servicesChanged)
    // Made when it starts.
    Q_PROPERTY(quillmoss::BrokenToolsNoticePresenter *notice READ noticeObject NOTIFY readyChanged)
    Q_PROPERTY(quillmoss::ToolEnableConfirmation *confirmation READ confirmationObject NOTIFY readyChanged)
    // Measured again when the app language switches.
    Q_PROPERTY(double tagColumnWidth READ tagColumnWidth NOTIFY widthsChanged)
    Q_PROPERTY(double actionColumnWidth READ actionColumnWidth NOTIFY widthsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The raw value of the manager whose turn-on confirmation shows; "" for none.
    Q_PROPERTY(QString confirming READ confirming WRITE setConfirming NOTIFY confirmingChanged)
    Q_PROPERTY(bool anyManagerOn READ anyManagerOn NOTIFY managersChanged)
    Q_PROPERTY(QString subline READ subline NOTIFY managersChanged)
    // Every manager in its fixed order: {manager, displayName, isOn}.
    Q_PROPERTY(QAbstractItemModel *managers READ managerModel CONSTANT)
    // The managers that are off, of `managers`.
    Q_PROPERTY(QAbstractItemModel *offManagers READ offManagerModel CONSTANT)
    // One row per card shown: {manager, query, isCollapsed, canReorder, canMoveUp, canMoveDown,
    // colVersion}.
    Q_PROPERTY(QAbstractItemModel *cards READ cardModel CONSTANT)
    Q_PROPERTY(bool showsBrokenNotice READ showsBrokenNotice NOTIFY managersChanged)
    Q_PROPERTY(bool showsNoMatch READ showsNoMatch NOTIFY managersChanged)
    Q_PROPERTY(QString noMatchTitle READ noMatchTitle NOTIFY queryChanged)
    Q_PROPERTY(QString searchPrompt READ searchPrompt NOTIFY managersChanged)
    Q_PROPERTY(QString lastReadText READ lastReadText NOTIFY checkChanged)
    Q_PROPERTY(bool checkEnabled READ checkEnabled NOTIFY checkChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkChanged)
    // Finished steps over all steps of the running checks; undefined before the first is known.
    Q_PROPERTY(QVariant checkProgress READ checkProgress NOTIFY checkChanged)
    Q_PROPERTY(bool homebrewBusy READ homebrewBusy NOTIFY runChanged)
    Q_PROPERTY(bool showsUpdateButton READ showsUpdateButton NOTIFY runChanged)
    Q_PROPERTY(QString updateTitle READ updateTitle NOTIFY runChanged)
    Q_PROPERTY(bool updateEnabled READ updateEnabled NOTIFY runChanged)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY runChanged)
    Q_PROPERTY(double progress READ progress NOTIFY runChanged)

public:
    static constexpr char orderKey[] = "toolCardOrder";
    static constexpr char collapsedKey[] = "collapsedToolCards";
    // Points; each of the two version columns.
    static constexpr double versionColumnWidth = 106;
    static constexpr std::chrono::seconds staleAfter{1800};

    // For QML, which sets the required properties and then starts it.
    explicit ToolsPagePresenter(QObject *parent = nullptr);
    // Started at once; everything passed in must outlive it. Without a foundation the columns
    // keep their narrowest widths; without a clipboard no command can be copied.
    ToolsPagePresenter(ToolCenter &center, QuillmossModel &model, UserDefaults &defaults,
                       Foundation *foundation = nullptr, Clipboard *clipboard = nullptr, Clock *clock = nullptr,
                       QObject *parent = nullptr);

    BrokenToolsNoticePresenter &notice() { return *m_notice; }
    ToolEnableConfirmation &confirmation() { return *m_confirmation; }
    double tagColumnWidth() const;
    double actionColumnWidth() const;

    // Starts only with every service set: a view without its window's context stays empty.
    void componentComplete() override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    QString confirming() const;
    void setConfirming(const QString &raw);
    std::optional<ToolManagerID> confirmingManager() const { return m_confirming; }

    QList<ToolManagerID> cardOrder() const;
    QList<ToolManagerID> visibleManagers() const;
    QSet<QString> collapsedCards() const;
    QList<ToolManagerID> shownCards() const;
    QList<ToolUpdate> selectedUpdates() const;

    bool anyManagerOn() const;
    QString subline() const;
    QList<ToolCardListModel::Card> cards() const;
    QAbstractItemModel *managerModel() { return &m_managers; }
    QAbstractItemModel *offManagerModel() { return &m_offManagers; }
    QAbstractItemModel *cardModel() { return &m_cards; }
    bool showsBrokenNotice() const;
    bool showsNoMatch() const;
    QString noMatchTitle() const;
    QString searchPrompt() const;
    QString lastReadText() const;
    bool checkEnabled() const;
    bool checking() const;
    QVariant checkProgress() const;
    bool homebrewBusy() const;
    bool showsUpdateButton() const;
    QString updateTitle() const;
    bool updateEnabled() const;
    QString progressTitle() const;
    double progress() const;

    Q_INVOKABLE void toggleCollapsed(const QString &manager);
    Q_INVOKABLE void move(const QString &manager, int offset);
    // Each time the page is shown.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void update();

Q_SIGNALS:
    // The query, and the title that quotes it.
    void queryChanged();
    void confirmingChanged();
    // Which managers are on and which cards show, with the texts that name them.
    void managersChanged();
    // The check control: its stamp, whether it can run and how far it is.
    void checkChanged();
    // The Update button and the run's progress.
    void runChanged();
    void widthsChanged();
    // Only while QML sets the page up: the cards read the services the page was given.
    void servicesChanged();

protected:
    void start() override;

private:
    BrokenToolsNoticePresenter *noticeObject() const { return m_notice; }
    ToolEnableConfirmation *confirmationObject() const { return m_confirmation; }
    QString storedOrder() const;
    QString storedCollapsed() const;
    void updateLists();
    // Follows a change with the lists, then tells `groups`.
    void tell(const QList<void (ToolsPagePresenter::*)()> &groups);

    ToolCenter *m_center = nullptr;
    QuillmossModel *m_model = nullptr;
    UserDefaults *m_defaults = nullptr;
    Foundation *m_foundation = nullptr;
    Clipboard *m_clipboard = nullptr;
    Clock *m_clock = nullptr;
    BrokenToolsNoticePresenter *m_notice = nullptr;
    ToolEnableConfirmation *m_confirmation = nullptr;
    QString m_query;
    std::optional<ToolManagerID> m_confirming;
    ToolManagerListModel m_managers;
    QSortFilterProxyModel m_offManagers;
    ToolCardListModel m_cards;
};

} // namespace quillmoss
