#include "support/FixtureFailure.h"

#include <QtGlobal>

#include <atomic>

namespace quillmoss::test {

namespace {

// Fixtures are built from worker threads too; the handler is set once, before any of them.
std::atomic<FixtureFailureHandler> handler = nullptr;

} // namespace

void setFixtureFailureHandler(FixtureFailureHandler newHandler)
{
    handler.store(newHandler);
}

void reportFixtureFailure(const QString &message)
{
    if (const FixtureFailureHandler report = handler.load())
        report(message);
    else
        qWarning("%s", qUtf8Printable(message));
}

} // namespace quillmoss::test
