/*
 * Keeps the key bindings in a map that starts as the defaults and is overlaid with the saved ones,
 * and refuses a combination another action already has. setBinding() updates the map, signals and
 * then saves, while setBindings() leaves storage as it was until save() is called. Toasts run
 * beside this: a counter identifies the one on screen, and a delayed task hides it only if the
 * counter has not moved on.
 */
#include "ShortcutCenter.h"

#include "core/Clock.h"
#include "core/JsonDecoder.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace quillmoss {

namespace {

QString key()
{
    return QString::fromLatin1(ShortcutCenter::storageKey);
}

// All entries or nothing: one unreadable binding discards the whole saved set.
std::optional<std::map<QString, ShortcutBinding>> decodeSaved(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    std::map<QString, ShortcutBinding> saved;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        Result<ShortcutBinding, DecodeError> binding = ShortcutBinding::fromJson(it.value().toObject());
        if (!binding)
            return std::nullopt;
        saved.emplace(it.key(), std::move(*binding));
    }
    return saved;
}

} // namespace

ShortcutCenter::ShortcutCenter(UserDefaults &defaults, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_bindings(defaultBindings())
{
    load();
}

ShortcutCenter::~ShortcutCenter()
{
    m_toastTask.cancel();
}

ShortcutCenter::Bindings ShortcutCenter::defaultBindings()
{
    Bindings bindings;
    for (ShortcutAction action : allCases<ShortcutAction>())
        bindings.emplace(action, defaultBinding(action));
    return bindings;
}

// Neither saves nor looks for conflicts, and a value it cannot read stays stored until the
// next save replaces it.
void ShortcutCenter::load()
{
    const std::optional<QByteArray> data = m_defaults.dataValue(key());
    if (!data)
        return;
    const std::optional<std::map<QString, ShortcutBinding>> saved = decodeSaved(*data);
    if (!saved)
        return;
    // Walking the known actions rather than the saved entries skips unknown names, and an action
    // with no saved entry keeps its default.
    for (ShortcutAction action : allCases<ShortcutAction>()) {
        const auto found = saved->find(rawValue(action));
        if (found != saved->end())
            m_bindings[action] = found->second;
    }
}

void ShortcutCenter::setBindings(const Bindings &bindings)
{
    if (m_bindings == bindings)
        return;
    m_bindings = bindings;
    Q_EMIT bindingsChanged();
}

ShortcutBinding ShortcutCenter::binding(ShortcutAction action) const
{
    const auto found = m_bindings.find(action);
    // setBindings() accepts a map that lacks some actions; those fall back to their defaults here.
    return found != m_bindings.end() ? found->second : defaultBinding(action);
}

std::optional<ShortcutAction> ShortcutCenter::setBinding(const ShortcutBinding &binding, ShortcutAction action)
{
    // Compares effective bindings and answers the first holder in declaration order. With the
    // defaults, offering "u" with modifiers 1 to showApps answers checkUpdates. The action itself
    // is skipped, so giving it the combination it already has succeeds.
    for (ShortcutAction other : allCases<ShortcutAction>()) {
        if (other != action && this->binding(other) == binding)
            return other;
    }
    // Works on a copy because setBindings() compares the new map with the current one to decide
    // whether to signal.
    Bindings changed = m_bindings;
    changed[action] = binding;
    setBindings(changed);
    save();
    return std::nullopt;
}

void ShortcutCenter::save()
{
    // The object is built from the map alone and replaces the stored value, so saved entries under
    // unknown names are lost here.
    QJsonObject object;
    for (const auto &[action, binding] : m_bindings)
        object.insert(rawValue(action), binding.toJson());
    m_defaults.setData(key(), QJsonDocument(object).toJson(QJsonDocument::Compact));
}

void ShortcutCenter::setPendingAction(std::optional<ShortcutAction> action)
{
    if (m_pendingAction == action)
        return;
    m_pendingAction = action;
    Q_EMIT pendingActionChanged();
}

void ShortcutCenter::announceAction()
{
    // Raised even when the pending action is the same as before. Set the pending action first,
    // since listeners act on this signal.
    ++m_actionID;
    Q_EMIT actionIDChanged();
}

void ShortcutCenter::showToast(const QString &message, const QString &symbol)
{
    m_toastTask.cancel();
    if (symbol != m_toastSymbol) {
        // With no toast on screen, setToastMessage() below sends the signal, so it is sent here
        // only while a message is showing.
        m_toastSymbol = symbol;
        // The view reads the symbol with the message.
        if (m_toastMessage)
            Q_EMIT toastMessageChanged();
    }
    setToastMessage(message);
    // Showing the same text again does not change the message, so this counter is what tells a
    // repeated toast from the earlier one.
    raiseToastID();
    const qint64 shown = m_toastID;
    QPointer<ShortcutCenter> self(this);
    Clock *clock = &m_clock;
    // The task holds the store weakly and hides only the toast it started with, so a newer
    // toast, or a store gone meanwhile, leaves it without effect.
    m_toastTask = TaskHandle::start([self, clock, shown](CancelToken cancel) -> QCoro::Task<void> {
        const bool elapsed = co_await clock->sleepFor(toastDuration, cancel);
        // If toast 1 is replaced by toast 2 before its time is up, its task finds 2 instead of 1
        // and leaves the newer one alone. The store is checked before its counter is read, as it
        // may be gone after the wait.
        if (!elapsed || cancel.stop_requested() || !self || self->m_toastID != shown)
            co_return;
        self->setToastMessage(std::nullopt);
        self->raiseToastID();
    });
}

void ShortcutCenter::setToastMessage(std::optional<QString> message)
{
    if (m_toastMessage == message)
        return;
    m_toastMessage = std::move(message);
    Q_EMIT toastMessageChanged();
}

void ShortcutCenter::raiseToastID()
{
    ++m_toastID;
    Q_EMIT toastIDChanged();
}

} // namespace quillmoss
