#pragma once

#include "platform/UrlHandlers.h"

#include <QHash>

namespace quillmoss::test {

// Answers the application a test registered for a scheme, and nothing for the others.
class FakeUrlHandlers final : public UrlHandlers
{
public:
    void set(const QString &scheme, const QString &application) { m_handlers.insert(scheme, application); }

    QCoro::Task<std::optional<QString>> applicationFor(QUrl url) const override
    {
        const auto found = m_handlers.constFind(url.scheme());
        if (found == m_handlers.constEnd())
            co_return std::nullopt;
        co_return *found;
    }

private:
    QHash<QString, QString> m_handlers;
};

} // namespace quillmoss::test
