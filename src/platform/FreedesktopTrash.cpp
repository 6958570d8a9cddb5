#include "platform/Trash.h"

#include "platform/PlatformLog.h"

#include <QFile>

namespace quillmoss {

namespace {

class FreedesktopTrash final : public Trash
{
public:
    bool moveToTrash(const QString &path) const override
    {
        QFile item(path);
        if (item.moveToTrash())
            return true;
        qCWarning(lcPlatform).noquote() << "cannot move" << path << "to the Trash:" << item.errorString();
        return false;
    }
};

} // namespace

std::unique_ptr<Trash> Trash::system()
{
    return std::make_unique<FreedesktopTrash>();
}

} // namespace quillmoss
