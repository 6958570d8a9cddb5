#pragma once

#include "records/AppRecord.h"
#include "ui/backups/BackupGroups.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class BackupsPagePresenter;

// The bar that stands in for the tabs and the search while the Backups page selects: the count
// and select-all over the visible groups, and the bulk controls over the apps of the selected
// ones: their data backup on or off, a backup of their data now, and the deletion of all their
// backups. Reads the page's selection and the model's data-backup settings; main thread.
class SelectionBarPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Backups page's presenter")
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed)
    Q_PROPERTY(QString selectAllHelp READ selectAllHelp NOTIFY changed)
    Q_PROPERTY(bool showsMenu READ showsMenu NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool showsDataButton READ showsDataButton NOTIFY changed)
    Q_PROPERTY(QString dataButtonTitle READ dataButtonTitle NOTIFY changed)
    Q_PROPERTY(QString dataButtonTip READ dataButtonTip NOTIFY changed)
    Q_PROPERTY(bool showsBackUpNow READ showsBackUpNow NOTIFY changed)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY changed)

public:
    // Lives as long as `page`, which owns it.
    explicit SelectionBarPresenter(BackupsPagePresenter &page, QObject *parent = nullptr);

    // The visible groups that are selected, in list order.
    QList<BackupGroups::AppGroup> selectedGroups() const;
    // Their records: removed apps have none.
    QList<AppRecord> selectedRecords() const;
    // Those of the records whose data a back-up-all run includes.
    QList<AppRecord> candidates() const;
    // A back-up-all run goes, or an app of the selection is being backed up, restored or
    // reinstalled.
    bool busy() const;

    int count() const { return int(selectedGroups().size()); }
    QString countText() const;
    bool allSelected() const;
    QString selectAllHelp() const;
    // The bulk controls exist while a visible group is selected.
    bool showsMenu() const { return count() > 0; }

    // With earlier versions kept and an installed app selected.
    bool showsDataButton() const;
    // Whether the data-backup button turns data backup off: every selected app has it on.
    bool dataButtonStops() const;
    QString dataButtonTitle() const;
    QString dataButtonTip() const;
    bool showsBackUpNow() const { return !candidates().isEmpty(); }
    // Off while busy, and while the store may not change for an app the deletion would take.
    bool deleteEnabled() const;

    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void pressDataButton();
    // Backs up the data of the selection's candidates, and of no other app.
    Q_INVOKABLE void backUpNow();
    Q_INVOKABLE void askDelete();

Q_SIGNALS:
    void changed();

private:
    BackupsPagePresenter &m_page;
};

} // namespace quillmoss
