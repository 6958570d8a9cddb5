/*
 * Wraps the model's appLocale() in a callable holding a pointer to it.
 */
#include "ui/settings/AppLocaleSource.h"

#include "model/QuillmossModel.h"

namespace quillmoss {

std::function<QLocale()> appLocaleSource(const QuillmossModel &model)
{
    return [model = &model] { return model->appLocale(); };
}

} // namespace quillmoss
