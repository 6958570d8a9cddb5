#include "ui/foundation/QmlPresenter.h"

namespace quillmoss {

void QmlPresenter::componentComplete()
{
    if (m_ready)
        return;
    start();
    m_ready = true;
    emit readyChanged();
}

} // namespace quillmoss
