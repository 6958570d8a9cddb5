#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace quillmoss::test {

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const std::optional<QString> &value)
        : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qEnvironmentVariable(name);
        set(value);
    }
    ~ScopedEnv() { set(m_old); }

private:
    void set(const std::optional<QString> &value)
    {
        if (value)
            qputenv(m_name, QFile::encodeName(*value));
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QString> m_old;
};

} // namespace quillmoss::test
