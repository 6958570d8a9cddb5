#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

class UserDefaults;

// A view's value bound to one text setting of the app's defaults ("appTheme",
// "appLanguage"): it reads the stored text, follows every change of it whoever writes it, and
// writing it stores it. A missing value, one of another kind, or one outside `allowed` (when
// that is given) reads as `defaultValue`.
class AppStorage : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QString defaultValue READ defaultValue WRITE setDefaultValue NOTIFY defaultValueChanged)
    Q_PROPERTY(QStringList allowed READ allowed WRITE setAllowed NOTIFY allowedChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
public:
    // In QML the defaults are those of the engine's foundation.
    explicit AppStorage(QObject *parent = nullptr);
    AppStorage(UserDefaults &defaults, QObject *parent = nullptr);

    QString key() const { return m_key; }
    void setKey(const QString &key);
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &value);
    QStringList allowed() const { return m_allowed; }
    void setAllowed(const QStringList &allowed);

    QString value() const { return m_value; }
    void setValue(const QString &value);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void keyChanged();
    void defaultValueChanged();
    void allowedChanged();
    void valueChanged();

private:
    void use(UserDefaults *defaults);
    void read();

    QPointer<UserDefaults> m_defaults;
    QString m_key;
    QString m_defaultValue;
    QStringList m_allowed;
    QString m_value;
};

} // namespace quillmoss
