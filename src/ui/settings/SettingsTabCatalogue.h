#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

// The Settings tabs for views, by raw value, in the tab bar's order.
class SettingsTabCatalogue : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsTabs)
    QML_SINGLETON
    Q_PROPERTY(QStringList all READ all CONSTANT)
    // The tabs' titles in the app language, by raw value; they change with it.
    Q_PROPERTY(QVariantMap titles READ titles NOTIFY titlesChanged)
public:
    using QObject::QObject;

    static QStringList all();
    static QVariantMap titles();
    // Empty for a text that names no tab.
    Q_INVOKABLE static QString symbol(const QString &raw);

    // Follows the app language of `engine`'s foundation.
    static SettingsTabCatalogue *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void titlesChanged();
};

} // namespace quillmoss
