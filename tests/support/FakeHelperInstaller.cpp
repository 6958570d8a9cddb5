#include "support/FakeHelperInstaller.h"

#include <qcoro/qcorosignal.h>

namespace quillmoss::test {

FakeHelperInstaller::FakeHelperInstaller()
    : m_system(HelperInstaller::system())
{}

QCoro::Task<qint32> FakeHelperInstaller::authorize(QString installed)
{
    Q_UNUSED(installed)
    ++m_prompts;
    if (m_held)
        co_await qCoro(&m_answered, &Trigger::fired);
    co_return m_status;
}

void FakeHelperInstaller::answer(qint32 status)
{
    m_status = status;
    m_answered.fire();
}

QCoro::Task<HelperInstaller::Blessing> FakeHelperInstaller::bless(QString bundled, QString installed)
{
    const Blessing blessing = co_await m_system->bless(bundled, installed);
    if (blessing.succeeded && m_onInstalled)
        m_onInstalled();
    co_return blessing;
}

} // namespace quillmoss::test
