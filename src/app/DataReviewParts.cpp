#include "app/DataReviewParts.h"

#include "rollback/RollbackCenter.h"
#include "ui/backups/DataBackupReviewPresenter.h"

#include <QJSEngine>

namespace quillmoss {

DataBackupReviewPresenter *makeDataReview(QObject &view, const SheetHost::Stores &stores, bool choosing)
{
    if (!stores.rollback)
        return nullptr;
    const RollbackCenter::Store &backups = stores.rollback->store();
    auto *review = new DataBackupReviewPresenter(
        DataBackupReviewPresenter::over(stores.model, backups.store, backups.data), choosing, &view);
    QJSEngine::setObjectOwnership(review, QJSEngine::CppOwnership);
    return review;
}

} // namespace quillmoss
