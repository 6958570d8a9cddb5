#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

// The colour themes for views, by raw value: the picker's list, names and colours. A raw value
// that names no theme is grey, as a stored one is.
class ThemeCatalogue final : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
    Q_PROPERTY(QStringList all READ all CONSTANT)
public:
    using QObject::QObject;

    QStringList all() const;
    // In the app language; bindings that show it also read AppLanguage.code to follow a switch.
    Q_INVOKABLE QString displayName(const QString &raw) const;
    Q_INVOKABLE QColor swatch(const QString &raw) const;
    Q_INVOKABLE QColor background(const QString &raw, bool dark) const;
    Q_INVOKABLE QColor glassTintStart(const QString &raw, bool dark) const;
    Q_INVOKABLE QColor glassTintEnd(const QString &raw, bool dark) const;

    static ThemeCatalogue *create(QQmlEngine *engine, QJSEngine *);
};

} // namespace quillmoss
