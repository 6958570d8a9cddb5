#include "ui/foundation/AppStorage.h"

#include "platform/UserDefaults.h"
#include "ui/foundation/Foundation.h"

#include <QQmlEngine>
#include <QQmlInfo>

namespace quillmoss {

AppStorage::AppStorage(QObject *parent)
    : QObject(parent)
{}

AppStorage::AppStorage(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
{
    use(&defaults);
}

void AppStorage::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    read();
}

void AppStorage::setDefaultValue(const QString &value)
{
    if (value == m_defaultValue)
        return;
    m_defaultValue = value;
    Q_EMIT defaultValueChanged();
    read();
}

void AppStorage::setAllowed(const QStringList &allowed)
{
    if (allowed == m_allowed)
        return;
    m_allowed = allowed;
    Q_EMIT allowedChanged();
    read();
}

void AppStorage::setValue(const QString &value)
{
    // The notice of the write brings the value back.
    if (m_defaults && !m_key.isEmpty())
        m_defaults->setString(m_key, value);
}

void AppStorage::componentComplete()
{
    if (m_defaults)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this)))
        use(&foundation->defaults());
    else
        qmlWarning(this) << "AppStorage needs an engine with the foundation attached";
}

void AppStorage::use(UserDefaults *defaults)
{
    m_defaults = defaults;
    connect(defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (key == m_key)
            read();
    });
    read();
}

void AppStorage::read()
{
    QString value = m_defaultValue;
    if (m_defaults && !m_key.isEmpty()) {
        const auto stored = m_defaults->stringValue(m_key);
        if (stored && (m_allowed.isEmpty() || m_allowed.contains(*stored)))
            value = *stored;
    }
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

} // namespace quillmoss
