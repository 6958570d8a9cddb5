#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The Settings tabs for views, by raw value, in the tab bar's order. Bindings that show a title
// also read AppLanguage.code, so they follow a switch.
class SettingsTabCatalogue : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsTabs)
    QML_SINGLETON
    Q_PROPERTY(QStringList all READ all CONSTANT)
public:
    using QObject::QObject;

    static QStringList all();
    // Empty for a text that names no tab.
    Q_INVOKABLE static QString title(const QString &raw);
    Q_INVOKABLE static QString symbol(const QString &raw);
};

} // namespace quillmoss
