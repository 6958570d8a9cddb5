#pragma once

// Declarations of the model's observed properties: each is a Q_PROPERTY with a getter, a
// setter and a NOTIFY signal, so views bind to it and C++ observers connect to its signal.
// moc expands these macros because they are defined before the class that uses them.
//
// Types with commas need an alias (IdSet, TextMap, ...): a macro argument cannot hold one.

// A value with an equality test: an equal value is stored without a signal.
#define QUILLMOSS_COMPARED(Type, name, setter)                                                                         \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    const Type &name() const                                                                                           \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(const Type &value)                                                                                     \
    {                                                                                                                  \
        const bool changed = !(m_##name == value);                                                                     \
        m_##name = value;                                                                                              \
        if (changed)                                                                                                   \
            Q_EMIT name##Changed();                                                                                    \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = Type();

// A value the views cannot compare cheaply (app records, jobs, progress): every assignment
// signals, an unchanged value included.
#define QUILLMOSS_ALWAYS(Type, name, setter)                                                                           \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    const Type &name() const                                                                                           \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(Type value)                                                                                            \
    {                                                                                                                  \
        m_##name = std::move(value);                                                                                   \
        Q_EMIT name##Changed();                                                                                        \
    }                                                                                                                  \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = Type();

// A setting or a persisted memory: the setter, defined with the model, writes the user
// defaults and runs the side effect on every assignment; the signal follows the compared rule.
#define QUILLMOSS_PERSISTED(Type, name, setter)                                                                        \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                  \
public:                                                                                                                \
    const Type &name() const                                                                                           \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(const Type &value);                                                                                    \
    Q_SIGNAL void name##Changed();                                                                                     \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = Type();
