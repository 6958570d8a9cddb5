#include "support/LogCapture.h"

#include "core/Log.h"

#include <QByteArrayView>

#include <cstdlib>

namespace quillmoss::test {

namespace {
// The handler and the filter are plain functions; they reach the capture through this. The
// lock also keeps a handler running on another thread from outliving the capture.
std::mutex g_currentMutex;
LogCapture *g_current = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
} // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard lock(g_currentMutex);
        if (g_current)
            std::abort(); // two captures would each restore the other's handler
        g_current = this;
    }
    m_previousHandler = qInstallMessageHandler(&LogCapture::handle);
    // installFilter runs the filter at once for every category, so the previous one must be
    // known before it is installed.
    g_previousFilter = QLoggingCategory::installFilter(nullptr);
    m_previousFilter = g_previousFilter;
    QLoggingCategory::installFilter(&LogCapture::filter);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(m_previousFilter);
    qInstallMessageHandler(m_previousHandler);
    std::lock_guard lock(g_currentMutex);
    g_current = nullptr;
}

void LogCapture::filter(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (QByteArrayView(category->categoryName()).startsWith(logSubsystem)) {
        category->setEnabled(QtDebugMsg, true);
        category->setEnabled(QtInfoMsg, true);
        category->setEnabled(QtWarningMsg, true);
        category->setEnabled(QtCriticalMsg, true);
    }
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler previous = nullptr;
    {
        std::lock_guard lock(g_currentMutex);
        if (!g_current)
            return;
        std::lock_guard linesLock(g_current->m_mutex);
        g_current->m_lines.append({QString::fromUtf8(context.category ? context.category : "default"), type, message});
        previous = g_current->m_previousHandler;
    }
    // A fatal message ends the test run; let it be seen before Qt aborts.
    if (type == QtFatalMsg && previous)
        previous(type, context, message);
}

QList<LogLine> LogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QLoggingCategory &category, QtMsgType level, QStringView fragment) const
{
    const QString name = QString::fromUtf8(category.categoryName());
    std::lock_guard lock(m_mutex);
    for (const LogLine &line : m_lines) {
        if (line.category == name && line.level == level && line.text.contains(fragment))
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace quillmoss::test
