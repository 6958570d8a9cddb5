#pragma once

#include "platform/SystemPaths.h"
#include "platform/TerminalLauncher.h"
#include "ui/foundation/RowListModel.h"
#include "ui/settings/ToolRow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class QuillmossModel;
class ToolCenter;
class ToolEnableConfirmation;

Q_MOC_INCLUDE("model/QuillmossModel.h")
Q_MOC_INCLUDE("ui/tools/ToolEnableConfirmation.h")

// What the Sources tab's blocks show and do beyond the model's own switches: whether Homebrew
// is there (asked anew on every read, nothing watches for it), handing the user Homebrew's own
// installer, and the tool managers' switches, which turn a manager on only after the question.
// Main thread.
class SourceSettingsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's content")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ modelObject CONSTANT)
    Q_PROPERTY(bool homebrewInstalled READ homebrewInstalled NOTIFY homebrewChanged)
    // The rows of `toolRows()`, one role `row` each.
    Q_PROPERTY(QAbstractItemModel *toolRows READ toolRowModel CONSTANT)
    Q_PROPERTY(QStringList enabledTools READ enabledTools NOTIFY enabledToolsChanged)
    Q_PROPERTY(quillmoss::ToolEnableConfirmation *confirmation READ confirmationObject CONSTANT)

public:
    struct Services {
        QuillmossModel &model;
        ToolCenter &tools;
        SystemPaths paths;
        TerminalLauncher terminal;
    };

    // `model` and `tools` must outlive it.
    explicit SourceSettingsPresenter(Services services, QObject *parent = nullptr);

    QuillmossModel *modelObject() const;
    bool homebrewInstalled() const;
    // Nothing while Homebrew checks are off or brew is there; else Homebrew's installer in a
    // terminal, not waited for.
    Q_INVOKABLE void installHomebrew();

    // Each row: "id" (the raw value), "name", "info".
    QList<ToolRow> toolRows() const;
    QAbstractItemModel *toolRowModel() { return &m_toolRowModel; }
    QStringList enabledTools() const;
    // On asks first and leaves the switch off; off turns the manager off at once.
    Q_INVOKABLE void setToolOn(const QString &raw, bool on);
    ToolEnableConfirmation &confirmation() { return *m_confirmation; }
    ToolEnableConfirmation *confirmationObject() const;

Q_SIGNALS:
    void homebrewChanged();
    void enabledToolsChanged();

private:
    QuillmossModel &m_model;
    ToolCenter &m_tools;
    SystemPaths m_paths;
    TerminalLauncher m_terminal;
    ToolEnableConfirmation *m_confirmation;
    RowListModel<ToolRow> m_toolRowModel;
};

} // namespace quillmoss
