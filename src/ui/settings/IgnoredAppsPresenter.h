#pragma once

#include "move/MacUpdaterImport.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/IgnoredAppRow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quillmoss {

class FileChooser;
class QuillmossModel;
class SettingsState;

// The Ignored apps block: the apps whose offered version is skipped and the apps ignored, each
// with its way back, and bringing over MacUpdater's choices: its own settings when they are on
// this Mac, else a settings file the user picks; what they would add is asked before anything
// is written. Main thread.
class IgnoredAppsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's content")
    // The rows of `skippedRows()` and `ignoredRows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *skippedRows READ skippedRowModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *ignoredRows READ ignoredRowModel CONSTANT)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY rowsChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY alertsChanged)
    Q_PROPERTY(QString confirmationTitle READ confirmationTitle NOTIFY alertsChanged)
    Q_PROPERTY(bool nothingNew READ nothingNew NOTIFY alertsChanged)

public:
    using Loader = std::function<std::optional<MacUpdaterImport::Settings>()>;

    // Everything referred to must outlive the presenter.
    struct Services {
        QuillmossModel &model;
        // The window's state, which holds the import's plan and its alerts; none keeps them here
        // unseen, and nothing is brought over.
        SettingsState *state = nullptr;
        // Where the user picks a settings file; none: as if the panel was cancelled.
        FileChooser *chooser = nullptr;
        // MacUpdater's settings on this Mac when they hold anything to import; none finds none.
        Loader load = {};
    };

    explicit IgnoredAppsPresenter(Services services, QObject *parent = nullptr);

    QList<IgnoredAppRow> skippedRows() const;
    // Without a skipped text.
    QList<IgnoredAppRow> ignoredRows() const;
    QAbstractItemModel *skippedRowModel() { return &m_skippedRowModel; }
    QAbstractItemModel *ignoredRowModel() { return &m_ignoredRowModel; }
    bool showsHint() const;
    bool confirming() const;
    QString confirmationTitle() const;
    bool nothingNew() const;

    Q_INVOKABLE void stopSkipping(const QString &id);
    Q_INVOKABLE void stopIgnoring(const QString &id);
    // Starts the import and returns at once.
    Q_INVOKABLE void importFromMacUpdater();
    // The import to its end: a plan to confirm, the nothing-new alert, the model's error for a
    // file that is no MacUpdater settings file, or nothing when the panel was cancelled.
    QCoro::Task<void> runImport();
    // "Bring over": the plan confirmed is applied, then the alert goes.
    Q_INVOKABLE void bringOver();
    Q_INVOKABLE void dismissConfirmation();
    Q_INVOKABLE void dismissNothingNew();

Q_SIGNALS:
    void rowsChanged();
    void alertsChanged();

private:
    // The settings of the file the user picks; nothing when the user cancelled.
    QCoro::Task<std::optional<MacUpdaterImport::Settings>> chooseSettingsFile();
    void offer(const MacUpdaterImport::Settings &settings);

    Services m_services;
    QPointer<SettingsState> m_state;
    RowListModel<IgnoredAppRow> m_skippedRowModel;
    RowListModel<IgnoredAppRow> m_ignoredRowModel;
};

} // namespace quillmoss
