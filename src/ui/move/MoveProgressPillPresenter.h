#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace quillmoss {

class MoveCenter;

// The capsule the main window shows while the import sheet is hidden and an import runs or has
// ended: how far the import is, counted over every app the run took on, and a click that
// brings the sheet back as it stands.
class MoveProgressPillPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY changed)
    // Once finished: whether any app failed.
    Q_PROPERTY(bool hasFailures READ hasFailures NOTIFY changed)

public:
    // `showSheet` brings the main window forward; none leaves it where it is.
    MoveProgressPillPresenter(MoveCenter &move, std::function<void()> showSheet, QObject *parent = nullptr);

    QString text() const;
    bool isFinished() const;
    bool hasFailures() const;

    // Presents the import sheet again; nothing of the import changes.
    Q_INVOKABLE void show();

    static QString text(int failed, int total, int finished, bool isFinished);

Q_SIGNALS:
    void changed();

private:
    MoveCenter &m_move;
    std::function<void()> m_showSheet;
};

} // namespace quillmoss
