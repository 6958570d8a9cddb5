#include "support/FakeFolderPicker.h"

namespace quillmoss::test {

QCoro::Task<std::optional<QString>> FakeFolderPicker::chooseFolder(Request request)
{
    requests.append(std::move(request));
    if (whileOpen)
        whileOpen();
    co_return chosen;
}

} // namespace quillmoss::test
