#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quillmoss {

class AppLanguage;

// The colour themes for views, by raw value: the picker's list, names and colours. A raw value
// that names no theme is grey, as a stored one is.
class ThemeCatalogue final : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppTheme)
    QML_SINGLETON
    Q_PROPERTY(QStringList all READ all CONSTANT)
    // The themes' names in the app language, by raw value; they change with it.
    Q_PROPERTY(QVariantMap names READ names NOTIFY namesChanged)
public:
    // Signals namesChanged() after every switch of `language`, which must outlive it. Not made
    // by QML, which takes the foundation's through create().
    explicit ThemeCatalogue(const AppLanguage &language, QObject *parent = nullptr);

    QStringList all() const;
    QVariantMap names() const;
    // Whether `raw` names a theme that colours the page's ground: any but grey.
    Q_INVOKABLE bool tintsGround(const QString &raw) const;
    Q_INVOKABLE QColor swatch(const QString &raw) const;
    Q_INVOKABLE QColor background(const QString &raw, bool dark) const;
    Q_INVOKABLE QColor glassTintStart(const QString &raw, bool dark) const;
    Q_INVOKABLE QColor glassTintEnd(const QString &raw, bool dark) const;

    static ThemeCatalogue *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    // The app language switched.
    void namesChanged();
};

} // namespace quillmoss
