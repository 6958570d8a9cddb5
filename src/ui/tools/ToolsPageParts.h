#pragma once

#include <QObject>
#include <QString>

namespace quillmoss {

class AppTranslator;
class BrokenToolsNoticePresenter;
class Clipboard;
class Clock;
class LabelWidthCache;
class QuillmossModel;
class ToolCenter;
class ToolEnableConfirmation;
class ToolsPagePresenter;
class UserDefaults;

// Everything one Tools page view needs of the app, made for that view: the page's presenter,
// its notice and its turn-on question from the start, and a presenter for each card, row,
// status cell and command line its views make, owned by the view that asks. The column widths
// are measured again when the app language switches.
class ToolsPageParts : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *page READ pageObject CONSTANT)
    Q_PROPERTY(QObject *notice READ noticeObject CONSTANT)
    Q_PROPERTY(QObject *confirmation READ confirmationObject CONSTANT)
    Q_PROPERTY(double tagColumnWidth READ tagColumnWidth NOTIFY widthsChanged)
    Q_PROPERTY(double actionColumnWidth READ actionColumnWidth NOTIFY widthsChanged)

public:
    // Everything in it must outlive the parts.
    struct Stores {
        ToolCenter &center;
        QuillmossModel &model;
        UserDefaults &defaults;
        Clock &clock;
        Clipboard &clipboard;
        LabelWidthCache &labelWidths;
        const AppTranslator &translator;
    };

    explicit ToolsPageParts(const Stores &stores, QObject *parent = nullptr);

    ToolsPagePresenter &page() { return *m_page; }
    BrokenToolsNoticePresenter &notice() { return *m_notice; }
    ToolEnableConfirmation &confirmation() { return *m_confirmation; }
    double tagColumnWidth() const;
    double actionColumnWidth() const;

    // A card's presenter, owned by `view`; none without a view.
    Q_INVOKABLE QObject *cardFor(QObject *view);
    // The presenter of the row with this id, owned by `view`, which follows the row's latest
    // listing; none without a view or while no manager lists the row.
    Q_INVOKABLE QObject *rowFor(QObject *view, const QString &rowID);
    Q_INVOKABLE QObject *statusFor(QObject *view);
    Q_INVOKABLE QObject *commandLineFor(QObject *view);

Q_SIGNALS:
    void widthsChanged();

private:
    QObject *pageObject() const;
    QObject *noticeObject() const;
    QObject *confirmationObject() const;

    Stores m_stores;
    ToolsPagePresenter *m_page;
    BrokenToolsNoticePresenter *m_notice;
    ToolEnableConfirmation *m_confirmation;
};

} // namespace quillmoss
