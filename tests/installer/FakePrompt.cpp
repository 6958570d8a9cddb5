#include "FakePrompt.h"

#include <qcoro/qcorosignal.h>

#include <span>

namespace quillmoss::test {

AskpassSession::Prompt FakePrompt::closure()
{
    return [this](QString appName, bool retry, CancelToken cancel) {
        return ask(std::move(appName), retry, std::move(cancel));
    };
}

QCoro::Task<SecretPointer> FakePrompt::ask(QString appName, bool retry, CancelToken cancel)
{
    calls.append({appName, retry});
    if (held) {
        const CancelHook closeOnCancel(cancel, &m_release, [this] { m_release.fire(); });
        co_await qCoro(&m_release, &Trigger::fired);
    }
    if (cancel.stop_requested()) {
        ++closedByCancel;
        co_return SecretPointer();
    }
    const std::optional<QByteArray> answer = answers.isEmpty() ? QByteArray("secret") : answers.takeFirst();
    if (!answer)
        co_return SecretPointer();
    co_return std::make_shared<Secret>(std::span<const char>(answer->constData(), std::size_t(answer->size())));
}

} // namespace quillmoss::test
