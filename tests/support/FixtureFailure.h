#pragma once

#include <QString>

namespace quillmoss::test {

// How a fixture builder reports what it could not write. Builders are shared with the developer
// inspector, which has no test to fail, so the report goes through a handler: the tests' main
// makes each one a failure of the running test; without a handler it is a warning.
using FixtureFailureHandler = void (*)(const QString &message);

void setFixtureFailureHandler(FixtureFailureHandler handler);
void reportFixtureFailure(const QString &message);

} // namespace quillmoss::test
