#pragma once

#include <QLocale>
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
    // The system's locale unless a test sets another.
    Q_PROPERTY(QLocale locale READ locale WRITE setLocale NOTIFY changed)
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
    QLocale locale() const { return m_locale; }
    void setLocale(const QLocale &locale);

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
    QLocale m_locale = QLocale::system();
};

} // namespace quillmoss
