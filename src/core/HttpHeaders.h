#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <initializer_list>
#include <utility>

namespace quillmoss {

// HTTP header fields in the order they were given. Names compare without regard to case;
// values are kept as the bytes sent or received.
class HttpHeaders
{
public:
    using Field = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // Replaces every field of that name with this one.
    void set(const QByteArray &name, const QByteArray &value);
    // Keeps fields of the same name (a response may carry several Set-Cookie lines).
    void add(const QByteArray &name, const QByteArray &value);
    void remove(QByteArrayView name);

    bool contains(QByteArrayView name) const;
    // The first field of that name; empty when there is none.
    QByteArray value(QByteArrayView name) const;

    const QList<Field> &fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

private:
    QList<Field> m_fields;
};

} // namespace quillmoss
