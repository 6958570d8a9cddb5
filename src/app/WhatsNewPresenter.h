#pragma once

#include "app/MenuPeekPresenter.h"
#include "app/WhatsNewGridRow.h"
#include "app/WhatsNewItem.h"
#include "app/WhatsNewStep.h"
#include "ui/foundation/RowListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class QuillmossModel;
class UrlOpener;
class UserDefaults;

// What the What's New sheet shows and does for one presentation: the edition's texts in the app
// language, the grid's rows, the sheet's height, the result-sharing choice and the Windows link.
// The choice is stored only when the user acted on it (toggled it, or pressed "Got it"), so a
// sheet closed any other way never opts in a user who was not asked. Main thread.
class WhatsNewPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the What's New host")
    Q_PROPERTY(QString kicker READ kicker CONSTANT)
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString subheadline READ subheadline CONSTANT)
    // The rows of `steps()` and `gridRows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *steps READ stepModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *gridRows READ gridRowModel CONSTANT)
    Q_PROPERTY(QString moreNote READ moreNote CONSTANT)
    Q_PROPERTY(int sheetHeight READ sheetHeight CONSTANT)
    Q_PROPERTY(bool share READ share NOTIFY shareChanged)
    Q_PROPERTY(QString windowsHint READ windowsHint CONSTANT)
    Q_PROPERTY(quillmoss::MenuPeekPresenter *peek READ peek CONSTANT)
public:
    // Everything referred to must outlive the presenter.
    struct Stores {
        QuillmossModel &model;
        UserDefaults &defaults;
        // None: the Windows link opens nothing.
        UrlOpener *urls = nullptr;
        // The product web site's home page; only an https address makes a link.
        QString websiteRoot = {};
        // The primary screen's visible height; none without a screen.
        std::function<std::optional<int>()> screenHeight = {};
        QList<WhatsNewItem> items = editionItems();
    };

    explicit WhatsNewPresenter(Stores stores, QObject *parent = nullptr);
    ~WhatsNewPresenter() override;

    // The edition's grid of further changes.
    static QList<WhatsNewItem> editionItems();
    // The web site setting the program was built with.
    static QString builtWebsiteRoot();
    // min(visible height − 80, 720); 720 without a screen.
    static int sheetHeightFor(std::optional<int> visibleHeight);
    // The site's home page with the fragment "windows"; none unless `root` is an https address.
    static std::optional<QUrl> windowsLink(const QString &root);
    // The indices that start the grid's rows: 0, 2, 4 … below `count`.
    static QList<int> rowStarts(qsizetype count);

    QString kicker() const;
    QString headline() const;
    QString subheadline() const;
    QList<WhatsNewStep> steps() const;
    QList<WhatsNewGridRow> gridRows() const;
    QAbstractItemModel *stepModel() { return &m_stepModel; }
    QAbstractItemModel *gridRowModel() { return &m_gridRowModel; }
    QString moreNote() const;
    int sheetHeight() const;
    // The shown choice: the answer while the sheet is open, ticked until there is one.
    bool share() const { return m_share.value_or(true); }
    // "Opens " and the site's domain name; empty without a link.
    QString windowsHint() const;
    MenuPeekPresenter *peek() const;

    // The sheet came on screen: the choice starts from the model when the user was asked.
    Q_INVOKABLE void appear();
    // The sheet left the screen: an answer the user gave is stored.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void toggleShare();
    // "Got it": the shown choice is the user's answer, and the edition is acknowledged.
    Q_INVOKABLE void gotIt();
    // The title bar's close: acknowledges the edition and closes.
    Q_INVOKABLE void markSeenAndDismiss();
    // Closing without acknowledging anything (Escape).
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void openWindowsLink();

Q_SIGNALS:
    void shareChanged();
    // The host closes the sheet.
    void dismissRequested();

private:
    Stores m_stores;
    MenuPeekPresenter *m_peek;
    std::optional<bool> m_share;
    RowListModel<WhatsNewStep> m_stepModel;
    RowListModel<WhatsNewGridRow> m_gridRowModel;
    bool m_answered = false;
};

} // namespace quillmoss
