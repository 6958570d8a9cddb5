#include "InspectStrings.h"

#include "InspectInput.h"

#include "platform/StringsFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace quillmoss;

const char inspectStringsUsage[] = R"(  strings FILE
      the pairs of a strings file ("key" = "value";, UTF-8 or UTF-16 with a byte-order mark) as
      a JSON object
)";

CommandOutcome inspectStrings(const QStringList &arguments)
{
    if (auto wrong = checkPositionals(arguments, u"FILE"))
        return *wrong;
    const QString &path = arguments.first();
    const auto bytes = readInputFile(path, StringsFile::maxInputBytes + 1);
    if (!bytes)
        return 1;
    const auto strings = StringsFile::read(*bytes);
    if (!strings) {
        QTextStream(stderr) << "quillmoss-inspect: " << path
                            << " is not a strings file (UTF-8 or UTF-16 with a byte-order mark, at most "
                            << StringsFile::maxInputBytes / (1024 * 1024) << " MiB)\n";
        return 1;
    }
    QJsonObject pairs;
    for (auto pair = strings->cbegin(); pair != strings->cend(); ++pair)
        pairs.insert(pair.key(), pair.value());
    QTextStream(stdout) << QJsonDocument(pairs).toJson(QJsonDocument::Indented);
    return 0;
}
