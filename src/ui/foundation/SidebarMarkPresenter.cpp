/*
 * Decides what a sidebar item shows at its end, from a badge, a count and a locale name. Nothing
 * is cached: the getters work from the stored inputs, so one `changed` signal serves every
 * property. `number` is the single reading of the count that the others build on.
 */
#include "ui/foundation/SidebarMarkPresenter.h"

#include <QLocale>

#include <cmath>

namespace quillmoss {

void SidebarMarkPresenter::setCount(const QVariant &count)
{
    if (count == m_count)
        return;
    m_count = count;
    Q_EMIT changed();
}

void SidebarMarkPresenter::setBadge(const QString &badge)
{
    if (badge == m_badge)
        return;
    m_badge = badge;
    Q_EMIT changed();
}

void SidebarMarkPresenter::setLocaleName(const QString &name)
{
    if (name == m_localeName)
        return;
    m_localeName = name;
    Q_EMIT changed();
}

bool SidebarMarkPresenter::showsCount() const
{
    return !showsBadge() && number().has_value();
}

QString SidebarMarkPresenter::countText() const
{
    const std::optional<qint64> value = number();
    if (!value)
        return {};
    return (m_localeName.isEmpty() ? QLocale::system() : QLocale(m_localeName)).toString(*value);
}

bool SidebarMarkPresenter::zero() const
{
    // An absent number is not equal to 0, so a missing count is not reported as zero.
    return number() == 0;
}

std::optional<qint64> SidebarMarkPresenter::number() const
{
    if (!m_count.isValid() || m_count.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = m_count.toDouble(&ok);
    // Counts are whole; anything else shows as no count.
    if (!ok || !std::isfinite(value) || std::abs(value) > 9.0e15)
        return std::nullopt;
    // The limit lies below 2^53, so whole values are exact in a double and fit a `qint64`. The
    // fraction is cut toward zero: 3.7 gives 3, and -0.5 gives 0.
    return qint64(std::trunc(value));
}

} // namespace quillmoss
