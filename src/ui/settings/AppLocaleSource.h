#pragma once

#include <QLocale>

#include <functional>

namespace quillmoss {

class QuillmossModel;

// The app language's locale of the moment, read from `model` at each call; `model` must outlive
// what this answers. Kept apart so views' presenters need not see the model's whole header.
std::function<QLocale()> appLocaleSource(const QuillmossModel &model);

} // namespace quillmoss
