#include "InspectVersion.h"

#include "feeds/VersionComparator.h"

#include <QTextStream>

#include <optional>

using namespace quillmoss;

const char inspectVersionUsage[] = R"(      version compare A B                        ascending, same or descending
      version compare-pair SA BA SB BB           the same for (short, build) pairs; "" = no build
      version normalize TEXT                     the cleaned text
      version newer CANDIDATE SHORT [BUILD]      true or false
      version comparable CANDIDATE SHORT [BUILD] true or false
      version comma-build TEXT                   the build after a comma, or an empty line
      version numeric-prefix TEXT                the leading numeric part
)";

namespace {

std::optional<QString> build(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

} // namespace

int inspectVersion(const QStringList &arguments)
{
    QTextStream out(stdout);
    const QString command = arguments.value(0);
    const QStringList args = arguments.mid(1);
    const auto optionalBuild = [&](int index) { return build(args.value(index)); };
    if (command == u"compare" && args.size() == 2) {
        out << orderName(VersionComparator::compareVersions(args[0], args[1])) << '\n';
    } else if (command == u"compare-pair" && args.size() == 4) {
        out << orderName(VersionComparator::compare(args[0], build(args[1]), args[2], build(args[3]))) << '\n';
    } else if (command == u"normalize" && args.size() == 1) {
        out << VersionComparator::normalized(args[0]) << '\n';
    } else if (command == u"newer" && (args.size() == 2 || args.size() == 3)) {
        out << (VersionComparator::isNewer(args[0], args[1], optionalBuild(2)) ? "true" : "false") << '\n';
    } else if (command == u"comparable" && (args.size() == 2 || args.size() == 3)) {
        out << (VersionComparator::isComparable(args[0], args[1], optionalBuild(2)) ? "true" : "false") << '\n';
    } else if (command == u"comma-build" && args.size() == 1) {
        out << VersionComparator::commaBuild(args[0]).value_or(QString()) << '\n';
    } else if (command == u"numeric-prefix" && args.size() == 1) {
        out << VersionComparator::numericVersionPrefix(args[0]) << '\n';
    } else {
        return -1;
    }
    return 0;
}
