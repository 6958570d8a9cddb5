#include "support/FakeDesktop.h"

namespace quillmoss::test {

bool FakeLoginItem::registerItem()
{
    ++registerCalls;
    if (refuses)
        return false;
    current = Status::enabled;
    return true;
}

bool FakeLoginItem::unregisterItem()
{
    ++unregisterCalls;
    if (refuses)
        return false;
    current = Status::notRegistered;
    return true;
}

QCoro::Task<bool> RecordingUrlOpener::open(QUrl url)
{
    const QString text = url.toString();
    asked.append(text);
    co_return opens.contains(text);
}

} // namespace quillmoss::test
