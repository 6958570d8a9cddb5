#include "InspectVersion.h"

#include "core/VersionComparator.h"

#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectVersionUsage[] = R"(  version compare A B
      ascending, same or descending
  version compare-pair SA BA SB BB
      the same for (short, build) pairs; "" = no build
  version normalize TEXT
      the cleaned text
  version newer CANDIDATE SHORT [BUILD]
      true or false
  version comparable CANDIDATE SHORT [BUILD]
      true or false
  version comma-build TEXT
      the build after a comma, or an empty line
  version numeric-prefix TEXT
      the leading numeric part
)";

namespace {

// Each form's arguments, as the usage names them.
struct Form {
    const char *name;
    const char16_t *arguments;
};

const Form forms[] = {
    {"compare", u"A B"},
    {"compare-pair", u"SA BA SB BB"},
    {"normalize", u"TEXT"},
    {"newer", u"CANDIDATE SHORT [BUILD]"},
    {"comparable", u"CANDIDATE SHORT [BUILD]"},
    {"comma-build", u"TEXT"},
    {"numeric-prefix", u"TEXT"},
};

std::optional<QString> build(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

const Form *form(const QString &name)
{
    for (const Form &form : forms) {
        if (name == QLatin1String(form.name))
            return &form;
    }
    return nullptr;
}

} // namespace

CommandOutcome inspectVersion(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return missingArgument(QStringLiteral("COMMAND"));
    const QString command = arguments.first();
    const Form *chosen = form(command);
    if (!chosen)
        return WrongArguments{QStringLiteral("unknown version command %1").arg(command)};
    const QStringList args = arguments.mid(1);
    if (auto wrong = checkPositionals(args, chosen->arguments)) {
        wrong->problem += QStringLiteral(" (version %1 %2)").arg(command, QStringView(chosen->arguments));
        return *wrong;
    }

    QTextStream out(stdout);
    const auto optionalBuild = [&](int index) { return build(args.value(index)); };
    if (command == u"compare")
        out << orderName(VersionComparator::compareVersions(args[0], args[1])) << '\n';
    else if (command == u"compare-pair")
        out << orderName(VersionComparator::compare(args[0], build(args[1]), args[2], build(args[3]))) << '\n';
    else if (command == u"normalize")
        out << VersionComparator::normalized(args[0]) << '\n';
    else if (command == u"newer")
        out << (VersionComparator::isNewer(args[0], args[1], optionalBuild(2)) ? "true" : "false") << '\n';
    else if (command == u"comparable")
        out << (VersionComparator::isComparable(args[0], args[1], optionalBuild(2)) ? "true" : "false") << '\n';
    else if (command == u"comma-build")
        out << VersionComparator::commaBuild(args[0]).value_or(QString()) << '\n';
    else
        out << VersionComparator::numericVersionPrefix(args[0]) << '\n';
    return 0;
}
