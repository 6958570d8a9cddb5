/*
 * Gives QML a single object through which the Settings views reach the app's services. The app
 * fills in Parts once, the context stores it, and the getters hand out pointers to the same shared
 * objects. Nearly all properties are CONSTANT, so a binding reads them once and is never told of a
 * change; what changes does so inside the objects. Reading selfUpdate is the exception to plain
 * access, since it may create the updater on the way.
 */
#pragma once

#include "backups/BackupState.h"
#include "core/Clock.h"
#include "core/HttpClient.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "move/MoveCenter.h"
#include "platform/AppActivation.h"
#include "platform/FileChooser.h"
#include "platform/PrivateSize.h"
#include "platform/SystemFacts.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "rollback/RollbackCenter.h"
#include "scan/Notifier.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/foundation/Foundation.h"
#include "ui/menubar/QueueActions.h"
#include "ui/settings/SelfUpdateControls.h"
#include "ui/window/Beep.h"
#include "ui/window/ShortcutCenter.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// A forward declaration is enough, as Parts only holds a pointer and no property exposes the type.
// The types named in the properties above all need their full headers, because Qt's generated
// meta-object code must see them complete.
class SelfUpdatesOnDemand;

// Everything the Settings window's views are built over, made once by the app. The updater's
// controls are made the first time they are read.
class SettingsContext final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ model CONSTANT)
    Q_PROPERTY(quillmoss::UserDefaults *defaults READ defaults CONSTANT)
    Q_PROPERTY(quillmoss::Clock *clock READ clock CONSTANT)
    Q_PROPERTY(quillmoss::ShortcutCenter *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(quillmoss::ToolCenter *tools READ tools CONSTANT)
    Q_PROPERTY(quillmoss::MoveCenter *move READ move CONSTANT)
    Q_PROPERTY(quillmoss::HistoryStore *history READ history CONSTANT)
    Q_PROPERTY(quillmoss::QueueActions *queueActions READ queueActions CONSTANT)
    Q_PROPERTY(quillmoss::Beep *beep READ beep CONSTANT)
    Q_PROPERTY(quillmoss::AppShell *shell READ shell CONSTANT)
    Q_PROPERTY(quillmoss::BackupState *backupState READ backupState CONSTANT)
    Q_PROPERTY(quillmoss::RollbackCenter *rollback READ rollback CONSTANT)
    Q_PROPERTY(quillmoss::PrivateSize *sizes READ sizes CONSTANT)
    Q_PROPERTY(quillmoss::Notifier *notifier READ notifier CONSTANT)
    Q_PROPERTY(quillmoss::AppActivation *activation READ activation CONSTANT)
    Q_PROPERTY(quillmoss::UrlOpener *urls READ urls CONSTANT)
    Q_PROPERTY(quillmoss::HttpClient *http READ http CONSTANT)
    Q_PROPERTY(quillmoss::SystemFacts system READ system CONSTANT)
    Q_PROPERTY(quillmoss::FileChooser *chooser READ chooser CONSTANT)
    Q_PROPERTY(quillmoss::Foundation *foundation READ foundation CONSTANT)
    Q_PROPERTY(quillmoss::SelfUpdateControls *selfUpdate READ selfUpdate NOTIFY selfUpdateChanged)
    Q_PROPERTY(QString websiteRoot READ websiteRoot CONSTANT)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
public:
    // The references and whatever the pointers point at must outlive the context; a null
    // pointer is a part the window goes without.
    struct Parts {
        // The parts held as references cannot be left out when Parts is built. They also make
        // Parts impossible to assign, so a context keeps the objects it was given for its whole
        // life.
        QuillmossModel &model;
        UserDefaults &defaults;
        Clock &clock;
        ShortcutCenter &shortcuts;
        ToolCenter &tools;
        MoveCenter &move;
        HistoryStore &history;
        QueueActions &queueActions;
        Beep &beep;
        AppShell &shell;
        // Where the backup stores announce their changes.
        BackupState &backupState;
        // The pointers from here on default to null, so an initializer may skip any of them; a
        // view that uses one has to check it first.
        RollbackCenter *rollback = nullptr;
        PrivateSize *sizes = nullptr;
        Notifier *notifier = nullptr;
        AppActivation *activation = nullptr;
        UrlOpener *urls = nullptr;
        HttpClient *http = nullptr;
        // Unlike the other pointers this one is not handed to QML: system() copies what it points
        // at, and turns null into default facts.
        const SystemFacts *system = nullptr;
        FileChooser *chooser = nullptr;
        Foundation *foundation = nullptr;
        // Makes the program's updater on demand; none where no updater runs.
        SelfUpdatesOnDemand *updates = nullptr;
        // Both texts are empty when the app does not give them.
        QString websiteRoot = {};
        QString appVersion = {};
    };

    // Moving `parts` in carries over only the two strings; the references and pointers go on
    // naming the caller's objects.
    explicit SettingsContext(Parts parts, QObject *parent = nullptr);

    // A const getter can return a pointer to a changeable object, because the constness of the
    // context does not reach through a reference member. The getters down to backupState() never
    // return null, as each takes the address of a reference.
    QuillmossModel *model() const { return &m_parts.model; }
    UserDefaults *defaults() const { return &m_parts.defaults; }
    Clock *clock() const { return &m_parts.clock; }
    ShortcutCenter *shortcuts() const { return &m_parts.shortcuts; }
    ToolCenter *tools() const { return &m_parts.tools; }
    MoveCenter *move() const { return &m_parts.move; }
    HistoryStore *history() const { return &m_parts.history; }
    QueueActions *queueActions() const { return &m_parts.queueActions; }
    Beep *beep() const { return &m_parts.beep; }
    AppShell *shell() const { return &m_parts.shell; }
    BackupState *backupState() const { return &m_parts.backupState; }
    // From here the stored pointer is passed on as it is; a part that was left out reads as null
    // in QML.
    RollbackCenter *rollback() const { return m_parts.rollback; }
    PrivateSize *sizes() const { return m_parts.sizes; }
    Notifier *notifier() const { return m_parts.notifier; }
    AppActivation *activation() const { return m_parts.activation; }
    UrlOpener *urls() const { return m_parts.urls; }
    HttpClient *http() const { return m_parts.http; }
    // The machine's facts; the defaults without any.
    SystemFacts system() const { return m_parts.system ? *m_parts.system : SystemFacts(); }
    FileChooser *chooser() const { return m_parts.chooser; }
    Foundation *foundation() const { return m_parts.foundation; }
    // The updater's controls, made on this first read; none without an updater with a feed.
    SelfUpdateControls *selfUpdate() const;
    QString websiteRoot() const { return m_parts.websiteRoot; }
    QString appVersion() const { return m_parts.appVersion; }

signals:
    void selfUpdateChanged();

private:
    // Owns none of the services: destroying the context deletes nothing the pointers and
    // references name.
    Parts m_parts;
};

} // namespace quillmoss
