#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace quillmoss {

class HistoryStore;
class MoveCenter;
class QuillmossModel;
class SettingsState;

Q_MOC_INCLUDE("model/QuillmossModel.h")

// What the General tab's move, history and startup blocks show and do, and the model behind
// its switches (sharing, login, quitting, the Dock), which the views bind directly. Main thread.
class GeneralSettingsPresenter final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Settings window's content")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ modelObject CONSTANT)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    // The history's retention as its number of days (0: for ever).
    Q_PROPERTY(int retention READ retention NOTIFY retentionChanged)
    Q_PROPERTY(bool canClearHistory READ canClearHistory NOTIFY canClearHistoryChanged)

public:
    // Everything referred to must outlive the presenter.
    struct Services {
        QuillmossModel &model;
        HistoryStore &history;
        // The window's state, which holds the clear question; none asks nothing.
        SettingsState *state = nullptr;
        // Whose export makes the export tile busy; none: never busy.
        MoveCenter *move = nullptr;
        // The program's two move commands, shared with its menus; each returns at once.
        std::function<void()> exportMoveFile = {};
        std::function<void()> importMoveFile = {};
    };

    explicit GeneralSettingsPresenter(Services services, QObject *parent = nullptr);

    QuillmossModel *modelObject() const;
    bool isExporting() const;
    int retention() const;
    bool canClearHistory() const;

    // The tiles' actions. A busy export tile takes no clicks, and neither does this.
    Q_INVOKABLE void exportMoveFile();
    Q_INVOKABLE void importMoveFile();
    // A number of days other than the five choices changes nothing.
    Q_INVOKABLE void chooseRetention(int days);
    // Shows the question before anything is cleared.
    Q_INVOKABLE void askClearHistory();
    // Empties and saves the history; the notice's undo brings every entry back.
    Q_INVOKABLE void clearHistory();

Q_SIGNALS:
    void isExportingChanged();
    void retentionChanged();
    void canClearHistoryChanged();

private:
    Services m_services;
    QPointer<SettingsState> m_state;
    QPointer<MoveCenter> m_move;
};

} // namespace quillmoss
