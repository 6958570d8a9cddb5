/*
 * Gives the tray panel's QML a single object through which it reaches the app's model, stores and
 * actions. The app fills a Parts with references and hands it to the constructor; the getters then
 * return the addresses of those same objects, which QML reads as properties.
 */
#pragma once

#include "core/Clock.h"
#include "history/HistoryStore.h"
#include "model/QuillmossModel.h"
#include "tools/ToolCenter.h"
#include "ui/foundation/AppShell.h"
#include "ui/menubar/QueueActions.h"
#include "ui/window/ShortcutCenter.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// Everything the tray panel's views are built over, made once by the app.
class PanelContext final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(quillmoss::QuillmossModel *model READ model CONSTANT)
    Q_PROPERTY(quillmoss::HistoryStore *history READ history CONSTANT)
    Q_PROPERTY(quillmoss::ToolCenter *tools READ tools CONSTANT)
    Q_PROPERTY(quillmoss::Clock *clock READ clock CONSTANT)
    Q_PROPERTY(quillmoss::QueueActions *queueActions READ queueActions CONSTANT)
    Q_PROPERTY(quillmoss::ShortcutCenter *shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(quillmoss::AppShell *shell READ shell CONSTANT)
public:
    // Everything referred to must outlive the context.
    struct Parts {
        // Being references, the parts must all be given at construction and cannot be switched
        // later, which is what lets the properties be CONSTANT.
        QuillmossModel &model;
        HistoryStore &history;
        ToolCenter &tools;
        Clock &clock;
        QueueActions &queueActions;
        ShortcutCenter &shortcuts;
        AppShell &shell;
    };

    explicit PanelContext(Parts parts, QObject *parent = nullptr);

    // The getters are const but return mutable pointers: a const context does not make its parts
    // read-only.
    QuillmossModel *model() const { return &m_parts.model; }
    HistoryStore *history() const { return &m_parts.history; }
    ToolCenter *tools() const { return &m_parts.tools; }
    Clock *clock() const { return &m_parts.clock; }
    QueueActions *queueActions() const { return &m_parts.queueActions; }
    ShortcutCenter *shortcuts() const { return &m_parts.shortcuts; }
    AppShell *shell() const { return &m_parts.shell; }

private:
    // Copies the references, not the objects, so the Parts passed in may be a temporary.
    Parts m_parts;
};

} // namespace quillmoss
