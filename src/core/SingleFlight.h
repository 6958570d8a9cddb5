#pragma once

#include "core/Trigger.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quillmoss {

// Lets concurrent callers share one run of an asynchronous job: the first caller starts it,
// callers arriving while it runs wait for it and receive the same result. A caller arriving
// after it ended starts a new run. Main-thread only.
template <typename T>
class SingleFlight
{
public:
    bool isRunning() const { return m_flight != nullptr; }

    QCoro::Task<T> run(std::function<QCoro::Task<T>()> job)
    {
        if (auto flight = m_flight) {
            if (!flight->result)
                co_await qCoro(&flight->done, &Trigger::fired);
            co_return copyOf(*flight->result);
        }
        auto flight = std::make_shared<Flight>();
        m_flight = flight;
        flight->result.emplace(co_await job());
        m_flight.reset();
        flight->done.fire();
        co_return copyOf(*flight->result);
    }

private:
    // Every caller gets its own copy: QCoro's co_return moves from a non-const lvalue, which
    // would leave the callers after the first an emptied result.
    static T copyOf(const T &shared) { return shared; }

    struct Flight {
        std::optional<T> result;
        Trigger done;
    };
    std::shared_ptr<Flight> m_flight;
};

} // namespace quillmoss
