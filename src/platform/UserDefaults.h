#pragma once

#include "platform/PropertyValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace quillmoss {

// One defaults domain: typed settings by key, kept as property-list values.
//
// Reads are strict about kinds: each typed getter answers nullopt when the key is missing or
// holds another kind. An integer does not read as a bool or a real, the string "1" does not read
// as an integer, a real does not read as an integer. Settings written by other programs (or by
// hand) thus never turn into a value the reader did not ask for; callers fall back to their
// default as they would for a missing key.
//
// Changes answer false when the store refuses them (a read-only store) or cannot keep them;
// the store then holds exactly what it held before. A store may keep a change in memory first
// and write it out later: `flush` waits for that.
//
// Every change the store accepts is announced by `changed` with its key, once the store holds
// it, so views and caches that show a setting follow it wherever it was written from.
//
// Stores are used from the main thread only and do no locking.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    enum class Access { ReadWrite, ReadOnly };

    // The program's own domain.
    static QString standardDomain();

    virtual ~UserDefaults() = default;

    virtual std::optional<PropertyValue> value(const QString &key) const = 0;
    // Sorted.
    virtual QStringList keys() const = 0;
    bool setValue(const QString &key, const PropertyValue &value);
    // Keeps every value at once or none of them; a store kept in a file writes it once rather
    // than once a key. Each key is announced as `setValue` announces it.
    bool setValues(const PropertyValue::Dictionary &values);
    // Answers true when the key is gone afterwards, including when it was never there.
    bool remove(const QString &key);
    virtual bool isReadOnly() const = 0;
    // Waits until every accepted change is where other processes read it; true when it is. A
    // store that keeps its changes there at once has nothing to wait for.
    virtual bool flush() { return true; }

    std::optional<bool> boolValue(const QString &key) const;
    // Absent also for an integer above INT64_MAX.
    std::optional<std::int64_t> integerValue(const QString &key) const;
    std::optional<double> realValue(const QString &key) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QDateTime> dateValue(const QString &key) const;
    std::optional<QByteArray> dataValue(const QString &key) const;
    std::optional<PropertyValue::Array> arrayValue(const QString &key) const;
    std::optional<PropertyValue::Dictionary> dictionaryValue(const QString &key) const;

    bool setBool(const QString &key, bool value);
    bool setInteger(const QString &key, std::int64_t value);
    bool setReal(const QString &key, double value);
    bool setString(const QString &key, const QString &value);
    // Refuses an invalid date. Dates are kept in UTC to the millisecond.
    bool setDate(const QString &key, const QDateTime &value);
    bool setData(const QString &key, const QByteArray &value);
    bool setArray(const QString &key, const PropertyValue::Array &value);
    bool setDictionary(const QString &key, const PropertyValue::Dictionary &value);

Q_SIGNALS:
    // A set or remove of `key` was accepted.
    void changed(const QString &key);

protected:
    // What a store does to keep a change; answering true announces it.
    virtual bool storeValue(const QString &key, const PropertyValue &value) = 0;
    virtual bool removeValue(const QString &key) = 0;
    // One by one: right for a store that refuses either every change or none, as one in memory
    // does. A store that can fail part way overrides it.
    virtual bool storeValues(const PropertyValue::Dictionary &values);
};

} // namespace quillmoss
