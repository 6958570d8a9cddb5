#pragma once

#include "tools/ToolUpdate.h"

#include <QObject>
#include <QString>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;

// One tool row of a manager's card: whether it can be ticked, the line under its name, its
// warning tag and its action cell, as the tool center and the app's own updates stand.
class ToolRowPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString rowID READ rowID NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString installed READ installed NOTIFY changed)
    Q_PROPERTY(QString latest READ latest NOTIFY changed)
    Q_PROPERTY(bool selectable READ selectable NOTIFY changed)
    Q_PROPERTY(bool selected READ selected NOTIFY changed)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY changed)
    // The failure's message wraps; every other second line keeps to one line.
    Q_PROPERTY(bool secondLineIsFailure READ secondLineIsFailure NOTIFY changed)
    // The Terminal command under a failure; "" for none.
    Q_PROPERTY(QString command READ command NOTIFY changed)
    // "update", "queued" (status and cancel), "status" or "tryAgain".
    Q_PROPERTY(QString actionCase READ actionCaseName NOTIFY changed)
    // The row state's word for the status cell.
    Q_PROPERTY(QString statusState READ statusState NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    Q_PROPERTY(QString riskTitle READ riskTitle NOTIFY changed)
    Q_PROPERTY(QString riskHelp READ riskHelp NOTIFY changed)

public:
    enum class ActionCase { update, queued, status, tryAgain };

    // Both must outlive it.
    ToolRowPresenter(ToolCenter &center, const QuillmossModel &model, ToolUpdate item, QObject *parent = nullptr);

    const ToolUpdate &item() const { return m_item; }
    void setItem(const ToolUpdate &item);

    QString rowID() const { return m_item.id(); }
    QString name() const { return m_item.name; }
    QString installed() const { return m_item.installed; }
    QString latest() const { return m_item.latest; }
    bool selectable() const;
    bool selected() const;
    QString secondLine() const;
    bool secondLineIsFailure() const;
    QString command() const;
    ActionCase actionCase() const;
    QString actionCaseName() const;
    QString statusState() const;
    bool actionEnabled() const;
    QString riskTitle() const;
    QString riskHelp() const;

    Q_INVOKABLE void toggle();
    // "update" and "try again".
    Q_INVOKABLE void enqueue();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    ToolCenter &m_center;
    const QuillmossModel &m_model;
    ToolUpdate m_item;
};

} // namespace quillmoss
