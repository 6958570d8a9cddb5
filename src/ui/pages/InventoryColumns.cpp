/*
 * Gives the list's rows a shared status column width, measured with the font and translator of the
 * engine's foundation.
 */
#include "ui/pages/InventoryColumns.h"

#include "ui/foundation/Foundation.h"
#include "ui/pages/InventoryRowPresenter.h"

#include <QQmlEngine>

namespace quillmoss {

namespace {

// Used only when there is no foundation to measure with. A measured width is returned as it is,
// even if smaller.
constexpr double narrowest = 140;

} // namespace

InventoryColumns::InventoryColumns(Foundation *foundation, QObject *parent)
    : QObject(parent)
    , m_foundation(foundation)
{}

InventoryColumns *InventoryColumns::create(QQmlEngine *engine, QJSEngine *)
{
    return new InventoryColumns(Foundation::of(engine));
}

double InventoryColumns::statusWidth() const
{
    if (!m_foundation)
        return narrowest;
    const QFont font = m_foundation->typography().font(Typography::SystemMonospaced, 12.5);
    return InventoryRowPresenter::statusColumnWidth(m_foundation->labelWidths(), m_foundation->translator(), font);
}

} // namespace quillmoss
