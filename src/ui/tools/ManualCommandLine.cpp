#include "ui/tools/ManualCommandLine.h"

#include "core/TaskHandle.h"
#include "records/AppLanguage.h"

#include <QPointer>

namespace quillmoss {

ManualCommandLine::ManualCommandLine(QObject *parent)
    : QmlPresenter(parent)
{}

ManualCommandLine::ManualCommandLine(Clipboard &clipboard, Clock &clock, QObject *parent)
    : QmlPresenter(parent)
    , m_clipboard(&clipboard)
    , m_clock(&clock)
{}

void ManualCommandLine::componentComplete()
{
    if (m_clipboard && m_clock)
        QmlPresenter::componentComplete();
}

void ManualCommandLine::setCommand(const QString &command)
{
    if (command == m_command)
        return;
    m_command = command;
    Q_EMIT commandChanged();
}

QString ManualCommandLine::buttonTitle() const
{
    return m_copied ? localizedInAppLanguage("Copied") : localizedInAppLanguage("Copy");
}

void ManualCommandLine::copy()
{
    // A line shown without the window's services has nothing to copy to.
    if (!m_clipboard || !m_clock)
        return;
    m_clipboard->putText(m_command);
    setCopied(true);
    // The wait outlives the view: a line that has gone simply has no title to reset.
    QPointer<ManualCommandLine> self(this);
    Clock *clock = m_clock;
    TaskHandle::start([self, clock](CancelToken cancel) -> QCoro::Task<void> {
        co_await clock->sleepFor(copiedFor, cancel);
        if (self)
            self->setCopied(false);
    });
}

void ManualCommandLine::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    Q_EMIT copiedChanged();
}

} // namespace quillmoss
