#pragma once

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <mutex>

namespace quillmoss::test {

struct LogLine {
    QString category;
    QtMsgType level;
    QString text;
};

// While alive, records every log message from any thread instead of printing it, so tests can
// assert on log lines. The program's own categories log at every level meanwhile, debug
// included. Destroying it restores the previous message handler and category filter. Keep one
// alive at a time, on the test's stack.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<LogLine> lines() const;
    // True when a line of `category` at `level` contains `fragment`.
    bool contains(const QLoggingCategory &category, QtMsgType level, QStringView fragment) const;
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);
    static void filter(QLoggingCategory *category);

    mutable std::mutex m_mutex;
    QList<LogLine> m_lines;
    QtMessageHandler m_previousHandler = nullptr;
    QLoggingCategory::CategoryFilter m_previousFilter = nullptr;
};

} // namespace quillmoss::test
