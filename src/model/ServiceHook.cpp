#include "model/ServiceHook.h"

#include "model/ModelLog.h"

namespace quillmoss {

void reportUnsetHook(const char *name)
{
    qCWarning(lcModel).noquote() << "the model called its hook" << QString::fromLatin1(name)
                                 << "but nothing set it; the call does nothing";
}

} // namespace quillmoss
