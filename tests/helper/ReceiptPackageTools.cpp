/*
 * Composes two shell scripts that pass a package on through files: the builder writes a tar and,
 * beside it under the same name with ".info" added, the install location and the identifier on a
 * line each, which the installer reads back in that order.
 */
#include "ReceiptPackageTools.h"

#include "support/FakeTools.h"

#include <QFile>

namespace quillmoss::test {

namespace {

QByteArray quoted(const QString &text)
{
    return FakeTools::shellQuoted(QFile::encodeName(text));
}

} // namespace

QByteArray receiptPackageBuilderScript(const QString &modesFile)
{
    // Options are taken in pairs while more than one argument is left, so the package path, given
    // last, remains as $1.
    return "root= location= identifier=\n"
           "while [ $# -gt 1 ]; do\n"
           "  case $1 in --root) root=$2 ;; --install-location) location=$2 ;; --identifier) identifier=$2 ;; esac\n"
           "  shift 2\n"
           "done\n"
           + FakeTools::utility("stat") + " -c %a \"$root\" \"$root/receipt\" > " + quoted(modesFile) + "\n"
           + "printf '%s\\n%s\\n' \"$location\" \"$identifier\" > \"$1.info\"\n" + FakeTools::utility("tar")
           + " -C \"$root\" -cf \"$1\" .\n";
}

QByteArray receiptPackageInstallerScript(const QString &records)
{
    return "{ read -r location; read -r identifier; } < \"$2.info\"\n" + FakeTools::utility("mkdir")
           + " -p \"$location\"\n" + FakeTools::utility("tar") + " -C \"$location\" -xf \"$2\"\n"
           + FakeTools::utility("touch") + " " + quoted(records) + "/\"$identifier.plist\"\n";
}

} // namespace quillmoss::test
