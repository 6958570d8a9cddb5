#include "InspectDefaults.h"

#include "core/AtomicFile.h"
#include "platform/PlistUserDefaults.h"
#include "platform/PropertyList.h"
#include "platform/UserFolders.h"

#include <QFile>
#include <QTextStream>

#include <memory>

using namespace quillmoss;

const char inspectDefaultsUsage[] = R"(  defaults export DOMAIN FILE
      writes the domain's settings to FILE as an XML property list (a dictionary, empty for a
      domain without settings); exit 1 when it cannot be written
  defaults import DOMAIN FILE
      replaces the domain's settings with the dictionary of the property list FILE (XML or
      binary); exit 1, the domain untouched, when FILE holds no dictionary
)";

namespace {

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

int failed(const QString &problem)
{
    err() << "quillmoss-inspect defaults: " << problem << '\n';
    return 1;
}

int exportDomain(const QString &domain, const QString &file)
{
    const std::unique_ptr<PlistUserDefaults> defaults =
        PlistUserDefaults::open(UserFolders().preferences(), domain, UserDefaults::Access::ReadOnly);
    PropertyValue::Dictionary settings;
    const QStringList keys = defaults->keys();
    for (const QString &key : keys) {
        if (const std::optional<PropertyValue> value = defaults->value(key))
            settings.insert(key, *value);
    }
    const std::optional<QByteArray> bytes = PropertyList::write(PropertyValue(settings), PropertyList::Format::Xml);
    if (!bytes)
        return failed(QStringLiteral("the settings of %1 cannot be written as a property list").arg(domain));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size())
        return failed(QStringLiteral("cannot write %1: %2").arg(file, out.errorString()));
    return 0;
}

int importDomain(const QString &domain, const QString &file)
{
    const std::optional<PropertyValue> value = PropertyList::readFile(file);
    const std::optional<PropertyValue::Dictionary> settings = value ? value->asDictionary() : std::nullopt;
    if (!settings)
        return failed(QStringLiteral("%1 holds no dictionary").arg(file));
    const QString folder = UserFolders().preferences(UserFolders::Create::Yes);
    const QString path = folder.isEmpty()
                             ? QString()
                             : PlistUserDefaults::open(folder, domain, UserDefaults::Access::ReadOnly)->filePath();
    if (path.isEmpty())
        return failed(QStringLiteral("no preferences folder"));
    const std::optional<QByteArray> bytes = PropertyList::write(*value, PropertyList::Format::Binary);
    if (!bytes)
        return failed(QStringLiteral("%1 cannot be stored").arg(file));
    // The whole domain at once, as the store itself writes it.
    const auto written = AtomicFile::write(path, *bytes);
    if (!written)
        return failed(QStringLiteral("cannot write the settings of %1: %2").arg(domain, written.error().reason));
    return 0;
}

} // namespace

CommandOutcome inspectDefaults(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    const QString &command = arguments.first();
    if (command != u"export" && command != u"import")
        return WrongArguments{QStringLiteral("unknown defaults command %1").arg(command)};
    const QStringList args = arguments.mid(1);
    if (auto wrong = checkPositionals(args, u"DOMAIN FILE"))
        return *wrong;
    const QString &domain = args.at(0);
    if (!PlistUserDefaults::isValidDomain(domain))
        return failed(QStringLiteral("%1 is no domain name").arg(domain));
    return command == u"export" ? exportDomain(domain, args.at(1)) : importDomain(domain, args.at(1));
}
