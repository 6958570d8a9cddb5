/*
 * Finds the option type by its name and builds its rows with titles in the current language.
 * Nothing is cached: options() builds the list at each call, and optionsChanged, sent for a new
 * type or language, makes the model take a fresh one. Warnings about an unknown type wait until
 * the object is complete.
 */
#include "ui/settings/OptionList.h"

#include "records/SettingsEnums.h"
#include "ui/foundation/AppLanguage.h"
#include "ui/foundation/Foundation.h"
#include "ui/settings/OptionTitles.h"

#include <QQmlEngine>
#include <QQmlInfo>

namespace quillmoss {

namespace {

// For enums whose stored value is their raw value. The argument's type selects the title()
// overload, so a new enum here needs one of its own.
template <typename E>
QList<OptionRow> byRawValue()
{
    QList<OptionRow> list;
    for (const E value : allCases<E>())
        list.append({rawValue(value), title(value)});
    return list;
}

// For enums stored in another form: `value` turns each case into what a binding keeps, and the
// order is that of `cases`.
template <typename Cases, typename Value>
QList<OptionRow> byValue(const Cases &cases, Value value)
{
    QList<OptionRow> list;
    for (const auto entry : cases)
        list.append({value(entry), title(entry)});
    return list;
}

// Returns nullopt for an unknown name, which lets callers tell it from a known type and warn.
std::optional<QList<OptionRow>> optionsOf(const QString &type)
{
    if (type == u"AutonomyLevel")
        return byRawValue<AutonomyLevel>();
    if (type == u"ScanInterval")
        return byRawValue<ScanInterval>();
    if (type == u"Appearance")
        return byRawValue<Appearance>();
    if (type == u"ConcurrentUpdates")
        return byRawValue<ConcurrentUpdates>();
    if (type == u"DataRetentionOption")
        return byRawValue<DataRetentionOption>();
    if (type == u"DataBackupScheduleOption")
        return byRawValue<DataBackupScheduleOption>();
    if (type == u"RollbackWindow")
        return byRawValue<RollbackWindow>();
    if (type == u"SupportTopic")
        return byRawValue<SupportTopic>();
    if (type == u"KeptVersions")
        return byValue(keptVersionsCases, [](KeptVersions value) { return static_cast<int>(value); });
    if (type == u"HistoryRetention")
        return byValue(historyRetentionCases, [](HistoryStore::Retention value) { return static_cast<int>(value); });
    if (type == u"DataBackupScope")
        return byValue(dataBackupScopeCases, [](DataBackupScope value) {
            // These texts are stored, so renaming one would stop matching the values bindings
            // already hold.
            return value == DataBackupScope::all ? QStringLiteral("all") : QStringLiteral("chosen");
        });
    return std::nullopt;
}

} // namespace

OptionList::OptionList(QObject *parent)
    : QObject(parent)
{
    // The rows follow the type and, with their titles, the app language.
    connect(this, &OptionList::optionsChanged, this, [this] { m_optionModel.setRows(options()); });
}

// Delegates first, so the model's refill is connected before the language can send anything.
OptionList::OptionList(AppLanguage &language, QObject *parent)
    : OptionList(parent)
{
    m_language = &language;
    // Set here so that setType() warns at once, without waiting for componentComplete().
    m_complete = true;
    connect(&language, &AppLanguage::changed, this, &OptionList::optionsChanged);
}

void OptionList::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    // While QML is still setting properties the check is left to componentComplete(), which looks
    // at the final type.
    if (m_complete && !type.isEmpty() && !optionsOf(type))
        qmlWarning(this) << "OptionList knows no option type " << type;
    Q_EMIT typeChanged();
    Q_EMIT optionsChanged();
}

QList<OptionRow> OptionList::options() const
{
    // An unknown or empty type gives no rows.
    return optionsOf(m_type).value_or(QList<OptionRow>());
}

void OptionList::componentComplete()
{
    m_complete = true;
    if (!m_type.isEmpty() && !optionsOf(m_type))
        qmlWarning(this) << "OptionList knows no option type " << m_type;
    // A language from the constructor is connected already; connecting it again would refill the
    // model twice per switch.
    if (m_language)
        return;
    if (Foundation *foundation = Foundation::of(qmlEngine(this))) {
        m_language = &foundation->language();
        connect(m_language, &AppLanguage::changed, this, &OptionList::optionsChanged);
    } else {
        qmlWarning(this) << "OptionList needs an engine with the foundation attached";
    }
}

} // namespace quillmoss
