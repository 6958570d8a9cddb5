#pragma once

#include "model/QuillmossModel.h"
#include "ui/foundation/QmlPresenter.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The completion toast over the model's notice: what it says, whose icons it shows, whether it
// can undo and how its message is laid out; the pointer resting on it, "Undo" and the dismiss
// control go back to the model, which owns the notice's lifetime. The window declares it over
// its model.
class CompletionToastPresenter : public quillmoss::QmlPresenter
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quillmoss::QuillmossModel *model MEMBER m_model REQUIRED)
    Q_PROPERTY(bool shows READ shows NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // Paths of the bundles whose icons the toast draws, three at most, in the notice's order.
    Q_PROPERTY(QStringList iconPaths READ iconPaths NOTIFY changed)
    Q_PROPERTY(bool undoable READ undoable NOTIFY changed)
    Q_PROPERTY(QFont messageFont READ messageFont CONSTANT)
    Q_PROPERTY(bool messageFitsOneLine READ messageFitsOneLine NOTIFY changed)
    Q_PROPERTY(double wrapWidth READ wrapWidth CONSTANT)

public:
    static constexpr qsizetype maximumIcons = 3;

    // For QML, which sets the model and then starts it.
    explicit CompletionToastPresenter(QObject *parent = nullptr);
    // Started at once; `model` must outlive it.
    explicit CompletionToastPresenter(QuillmossModel &model, QObject *parent = nullptr);

    bool shows() const;
    QString message() const;
    QStringList iconPaths() const;
    bool undoable() const;
    QFont messageFont() const { return m_font; }
    bool messageFitsOneLine() const;
    double wrapWidth() const;

public Q_SLOTS:
    void setHovered(bool hovering);
    // The toast goes first, so the undo never runs under a notice that speaks of what it undoes.
    void undo();
    void dismiss();

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QuillmossModel *m_model = nullptr;
    double m_logicalDpi;
    QFont m_font;
};

} // namespace quillmoss
