#pragma once

#include "support/FakeTools.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <initializer_list>

namespace quillmoss::test {

// A login shell for SHELL that prints `printed` whatever it is asked, and records its calls
// under `name`.
inline QString fakeShell(FakeTools &tools, const QByteArray &printed, const QString &name = QStringLiteral("loginsh"))
{
    return tools.add(name, {.standardOutput = printed});
}

// One whose environment is `variables` ("NAME=value"), printed between the markers as the real
// shell would.
inline QString fakeLoginShell(FakeTools &tools, const QList<QByteArray> &variables)
{
    QByteArray printed = "__QUILLMOSS_ENV__";
    for (const QByteArray &variable : variables)
        printed.append(variable).append('\0');
    return fakeShell(tools, printed + "__QUILLMOSS_ENV__");
}

inline QString fakeLoginShell(FakeTools &tools, std::initializer_list<const char *> variables)
{
    QList<QByteArray> list;
    for (const char *variable : variables)
        list.append(variable);
    return fakeLoginShell(tools, list);
}

} // namespace quillmoss::test
