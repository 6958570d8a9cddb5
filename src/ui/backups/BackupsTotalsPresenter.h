#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class BackupsPagePresenter;

// The trailing block of the Backups page's header: how much the kept versions and the kept data
// take, and the button that backs up the data of every app whose data is backed up, which a
// progress line replaces while such a run goes. Main thread.
class BackupsTotalsPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Backups page's presenter")
    Q_PROPERTY(bool showsTotals READ showsTotals NOTIFY changed)
    Q_PROPERTY(QString totalsText READ totalsText NOTIFY changed)
    Q_PROPERTY(bool showsBackUpAll READ showsBackUpAll NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(QString backUpAllTip READ backUpAllTip CONSTANT)

public:
    // Lives as long as `page`, which owns it.
    explicit BackupsTotalsPresenter(BackupsPagePresenter &page, QObject *parent = nullptr);

    // Only over at least one group.
    bool showsTotals() const;
    QString totalsText() const;
    // No run goes and some app's data would be backed up.
    bool showsBackUpAll() const;
    // "Backing up data: 1 of 3" while a run goes; empty otherwise.
    QString progressText() const;
    QString backUpAllTip() const;

    // Every candidate: the run takes no ids, and refuses by itself when it cannot start.
    Q_INVOKABLE void backUpAll();

Q_SIGNALS:
    void changed();

private:
    BackupsPagePresenter &m_page;
};

} // namespace quillmoss
