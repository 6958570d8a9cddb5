#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quillmoss {

// The mark at the end of a sidebar item: its badge when it has one, else its count written
// with the grouping of the system's locale (not the app language), else nothing.
class SidebarMarkPresenter : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SidebarMark)
    // A whole number, or undefined for none.
    Q_PROPERTY(QVariant count READ count WRITE setCount NOTIFY changed)
    // Empty for none.
    Q_PROPERTY(QString badge READ badge WRITE setBadge NOTIFY changed)
    // The name of the locale that writes the count ("de_DE"); empty for the system's, which only
    // a test changes.
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed)
    Q_PROPERTY(bool showsBadge READ showsBadge NOTIFY changed)
    Q_PROPERTY(bool showsCount READ showsCount NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(bool zero READ zero NOTIFY changed)
public:
    using QObject::QObject;

    QVariant count() const { return m_count; }
    void setCount(const QVariant &count);
    QString badge() const { return m_badge; }
    void setBadge(const QString &badge);
    QString localeName() const { return m_localeName; }
    void setLocaleName(const QString &name);

    bool showsBadge() const { return !m_badge.isEmpty(); }
    bool showsCount() const;
    QString countText() const;
    bool zero() const;

Q_SIGNALS:
    void changed();

private:
    std::optional<qint64> number() const;

    QVariant m_count;
    QString m_badge;
    QString m_localeName;
};

} // namespace quillmoss
