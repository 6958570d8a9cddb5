#pragma once

#include <QLocale>
#include <QObject>
#include <QString>

namespace quillmoss {

// The number of waiting updates as the tray shows it beside its glyph: grouped as the
// system's locale groups numbers, whatever language the app speaks; nothing below 1.
class MenuBarLabel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    using QObject::QObject;

    static QString countText(qint64 count, const QLocale &locale);

    qint64 count() const { return m_count; }
    void setCount(qint64 count);
    QString text() const { return countText(m_count, QLocale::system()); }

Q_SIGNALS:
    void textChanged();

private:
    qint64 m_count = 0;
};

} // namespace quillmoss
