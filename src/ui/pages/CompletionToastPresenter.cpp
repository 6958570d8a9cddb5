/*
 * Passes the model's completion notice to the toast and the toast's actions back to the model. The
 * getters read the model afresh and keep no copy, so they need a model to be set; three model
 * signals feed the one changed signal that makes bindings read them again.
 */
#include "ui/pages/CompletionToastPresenter.h"

#include "core/TaskHandle.h"
#include "model/QuillmossModel.h"
#include "ui/pages/ToastMessageLine.h"

#include <QGuiApplication>
#include <QScreen>

namespace quillmoss {

namespace {

double primaryLogicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch stands in.
    return screen ? screen->logicalDotsPerInchY() : 96;
}

} // namespace

// The font is built from m_logicalDpi, so that field must stay declared before m_font.
CompletionToastPresenter::CompletionToastPresenter(QObject *parent)
    : QmlPresenter(parent)
    , m_logicalDpi(primaryLogicalDpi())
    , m_font(toastMessageFont(m_logicalDpi))
{}

CompletionToastPresenter::CompletionToastPresenter(QuillmossModel &model, QObject *parent)
    : CompletionToastPresenter(parent)
{
    // The model must be set before starting, because start() connects to its signals.
    m_model = &model;
    startNow();
}

void CompletionToastPresenter::start()
{
    connect(m_model, &QuillmossModel::completionNoticeChanged, this, &CompletionToastPresenter::changed);
    connect(m_model, &QuillmossModel::completionIconsChanged, this, &CompletionToastPresenter::changed);
    connect(m_model, &QuillmossModel::completionUndoChanged, this, &CompletionToastPresenter::changed);
}

bool CompletionToastPresenter::shows() const
{
    return m_model->completionNotice().has_value();
}

QString CompletionToastPresenter::message() const
{
    return m_model->completionNotice().value_or(QString());
}

QStringList CompletionToastPresenter::iconPaths() const
{
    QStringList paths;
    // first() must not be asked for more items than the list holds, hence the smaller of the two
    // counts.
    for (const QUrl &url : m_model->completionIcons().first(std::min(maximumIcons, m_model->completionIcons().size())))
        paths.append(url.toLocalFile());
    return paths;
}

bool CompletionToastPresenter::undoable() const
{
    return static_cast<bool>(m_model->completionUndo());
}

bool CompletionToastPresenter::messageFitsOneLine() const
{
    return toastMessageFitsOneLine(toastMessageWidth(message(), m_logicalDpi));
}

double CompletionToastPresenter::wrapWidth() const
{
    return toastWrapWidth;
}

void CompletionToastPresenter::setHovered(bool hovering)
{
    m_model->setNoticeHovered(hovering);
}

void CompletionToastPresenter::undo()
{
    // The action is copied before the notice is dismissed, so the undo does not depend on what the
    // model keeps afterwards. With an empty action the toast still goes and no task starts.
    const QuillmossModel::AsyncAction action = m_model->completionUndo();
    m_model->dismissCompletionNotice();
    if (action)
        TaskHandle::start([action](CancelToken) -> QCoro::Task<void> { co_await action(); });
}

void CompletionToastPresenter::dismiss()
{
    m_model->dismissCompletionNotice();
}

} // namespace quillmoss
