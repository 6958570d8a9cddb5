#pragma once

#include "core/ProcessResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// GoogleTest finds these by argument-dependent lookup and shows Qt texts as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QByteArray &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}
inline void PrintTo(const QStringList &value, std::ostream *out)
{
    *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace quillmoss {
inline void PrintTo(ProcessResult::Outcome outcome, std::ostream *out)
{
    static const char *const names[] = {"exited", "crashed", "failedToStart", "timedOut", "cancelled"};
    *out << names[static_cast<int>(outcome)];
}
} // namespace quillmoss
