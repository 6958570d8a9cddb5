#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class AppLanguage;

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
    // Signals titlesChanged() after every switch of `language`, which must outlive it.
    explicit SettingsTabCatalogue(const AppLanguage &language, QObject *parent = nullptr);

    static QStringList all();
    static QVariantMap titles();
    // Empty for a text that names no tab.
    Q_INVOKABLE static QString symbol(const QString &raw);

    // Follows the app language of `engine`'s foundation; none without one.
    static SettingsTabCatalogue *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    void titlesChanged();
};

} // namespace quillmoss
