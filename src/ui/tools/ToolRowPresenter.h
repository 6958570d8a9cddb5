#pragma once

#include "tools/ToolUpdate.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;

// One tool row of a manager's card: whether it can be ticked, the line under its name, its
// warning tag and its action cell, as the tool center and the app's own updates stand.
class ToolRowPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its card's list of rows")
    Q_PROPERTY(QString rowID READ rowID NOTIFY itemChanged)
    Q_PROPERTY(QString name READ name NOTIFY itemChanged)
    Q_PROPERTY(QString installed READ installed NOTIFY itemChanged)
    Q_PROPERTY(QString latest READ latest NOTIFY itemChanged)
    Q_PROPERTY(bool selectable READ selectable NOTIFY rowStateChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)
    Q_PROPERTY(QString secondLine READ secondLine NOTIFY rowStateChanged)
    // The failure's message wraps; every other second line keeps to one line.
    Q_PROPERTY(bool secondLineIsFailure READ secondLineIsFailure NOTIFY rowStateChanged)
    // The Terminal command under a failure; "" for none.
    Q_PROPERTY(QString command READ command NOTIFY rowStateChanged)
    // "update", "queued" (status and cancel), "status" or "tryAgain".
    Q_PROPERTY(QString actionCase READ actionCaseName NOTIFY rowStateChanged)
    // The row state's word for the status cell.
    Q_PROPERTY(QString statusState READ statusState NOTIFY rowStateChanged)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY actionEnabledChanged)
    Q_PROPERTY(QString riskTitle READ riskTitle NOTIFY itemChanged)
    Q_PROPERTY(QString riskHelp READ riskHelp NOTIFY itemChanged)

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
    // The row's listing: its names, versions and warning tag.
    void itemChanged();
    // The row's state in the tool center: its box, second line and action cell.
    void rowStateChanged();
    void selectedChanged();
    void actionEnabledChanged();

private:
    ToolCenter &m_center;
    const QuillmossModel &m_model;
    ToolUpdate m_item;
};

} // namespace quillmoss
