#pragma once

#include "app/WhatsNewPresenter.h"

#include <functional>

class QQmlEngine;
class QQuickWindow;
class QWindow;

namespace quillmoss {

// Presents the What's New sheet as a frameless window, modal over `host` and centred on it,
// made in `engine` and destroyed with `host`. Every way the sheet closes (its buttons, Escape)
// stores the sharing answer the presenter holds and then runs `onDismiss` (when given) once.
// Answers the sheet's window, or none (logged) when its view cannot be made.
QQuickWindow *presentWhatsNew(QQmlEngine &engine, WhatsNewPresenter::Stores stores, QWindow &host,
                              std::function<void()> onDismiss = {});

} // namespace quillmoss
