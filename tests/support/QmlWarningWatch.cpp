#include "support/QmlWarningWatch.h"

#include <QLatin1StringView>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <utility>

namespace quillmoss::test {

namespace {

std::mutex s_mutex;
QStringList s_lines;
QtMessageHandler s_previous = nullptr;
bool s_installed = false;

bool namesQmlSource(const char *file)
{
    const QLatin1StringView name(file ? file : "");
    return name.endsWith(QLatin1StringView(".qml")) || name.endsWith(QLatin1StringView(".js"));
}

class QmlWarningListener : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { QmlWarningWatch::take(); }
    // End events reach the listeners last appended first: this runs while the test is still the
    // current one and before its result is printed, so the failure is the test's.
    void OnTestEnd(const testing::TestInfo &) override
    {
        const QStringList lines = QmlWarningWatch::take();
        if (!lines.isEmpty())
            ADD_FAILURE() << "QML warnings were logged:\n" << lines.join(u'\n').toStdString();
    }
};

} // namespace

bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    const QLatin1StringView category(context.category ? context.category : "");
    if (category == QLatin1StringView("qml") || category == QLatin1StringView("js")
        || category.startsWith(QLatin1StringView("qt.qml")))
        return true;
    if (namesQmlSource(context.file))
        return true;
    static constexpr std::array fragments{"Binding loop",     "TypeError", "ReferenceError", "QQmlComponent:",
                                          "Unable to assign", ".qml:",     "SyntaxError",    "RangeError"};
    for (const char *fragment : fragments) {
        if (message.contains(QLatin1StringView(fragment)))
            return true;
    }
    return false;
}

void QmlWarningWatch::install()
{
    const std::lock_guard lock(s_mutex);
    if (s_installed)
        return;
    s_installed = true;
    s_previous = qInstallMessageHandler(&QmlWarningWatch::handle);
}

QStringList QmlWarningWatch::take()
{
    const std::lock_guard lock(s_mutex);
    return std::exchange(s_lines, {});
}

void QmlWarningWatch::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQmlWarning(type, context, message)) {
        const std::lock_guard lock(s_mutex);
        s_lines.append(message);
    }
    if (s_previous)
        s_previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

void failTestsOnQmlWarnings()
{
    QmlWarningWatch::install();
    testing::UnitTest::GetInstance()->listeners().Append(new QmlWarningListener);
}

} // namespace quillmoss::test
