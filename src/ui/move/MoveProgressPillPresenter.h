#pragma once

#include "move/MoveCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/QmlPresenter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

// The capsule the main window shows while the import sheet is hidden and an import runs or has
// ended: how far the import is, counted over every app the run took on, and a click that
// brings the sheet back as it stands. The window declares it over its move centre and shell.
class MoveProgressPillPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::MoveCenter *move MEMBER m_move REQUIRED)
    Q_PROPERTY(quillmoss::AppShell *shell MEMBER m_shell REQUIRED)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY outcomeChanged)
    // Once finished: whether any app failed.
    Q_PROPERTY(bool hasFailures READ hasFailures NOTIFY outcomeChanged)

public:
    // For QML, which sets the move centre and the shell and then starts it.
    explicit MoveProgressPillPresenter(QObject *parent = nullptr);
    // Started at once. `showSheet` brings the main window forward; none leaves it where it is.
    MoveProgressPillPresenter(MoveCenter &move, std::function<void()> showSheet, QObject *parent = nullptr);

    QString text() const;
    bool isFinished() const;
    bool hasFailures() const;

    // Presents the import sheet again; nothing of the import changes.
    Q_INVOKABLE void show();

    static QString text(int failed, int total, int finished, bool isFinished);

Q_SIGNALS:
    void textChanged();
    // Whether the import has ended, and how.
    void outcomeChanged();

protected:
    void start() override;

private:
    MoveCenter *m_move = nullptr;
    AppShell *m_shell = nullptr;
    std::function<void()> m_showSheet;
};

} // namespace quillmoss
