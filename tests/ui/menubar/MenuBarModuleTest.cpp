#include "FoundationHarness.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QQmlComponent>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quillmoss;

// Every file of the module loads without a warning, except the views made over a presenter or a
// row, which declare each such part required and typed, so that none loads without it.
TEST(MenuBarModule, EveryFileLoadsCleanOrRequiresWhatItIsMadeOver)
{
    const QString module = QStringLiteral(":/qt/qml/Quillmoss/MenuBar");
    const QMap<QString, QStringList> needs = {
        {"AutopilotPauseControl.qml", {}},
        {"AutopilotSection.qml", {"panel"}},
        {"CrossFadeText.qml", {}},
        {"InstallProgress.qml", {"presenter"}},
        {"MenuBarPanel.qml", {"presenter"}},
        {"OnboardingParagraph.qml", {}},
        {"OnboardingView.qml", {"presenter"}},
        {"PanelIconButton.qml", {}},
        {"PanelLinkRow.qml", {}},
        {"PanelUpdateRow.qml", {"presenter"}},
        {"PasswordField.qml", {}},
        {"PasswordPromptView.qml", {"presenter"}},
        {"PendingSection.qml", {"panel"}},
        {"PermissionRow.qml", {}},
        {"ReportFacts.qml", {"presenter"}},
        {"ReportIssueView.qml", {"presenter"}},
        {"ReportKinds.qml", {"presenter"}},
    };
    const QStringList files = QDir(module).entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, needs.keys());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QUrl url(QStringLiteral("qrc") + module + u'/' + file);
        const QStringList needed = needs.value(file);
        test::FoundationHarness harness;
        if (needed.isEmpty()) {
            EXPECT_TRUE(harness.createFrom(url));
            EXPECT_TRUE(harness.warnings.isEmpty()) << test::describe(harness.warnings).toStdString();
            continue;
        }
        // Made without its parts, such a view would stop at once; it is only compiled here, as
        // what its bindings would say before it stops is no part of it.
        QQmlComponent component(&harness.engine, url);
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        QFile source(module + u'/' + file);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(source.readAll());
        for (const QString &property : needed) {
            const QRegularExpression declared(QStringLiteral("\\n    required property [A-Za-z]+ %1\\n").arg(property));
            EXPECT_TRUE(declared.match(text).hasMatch()) << property.toStdString();
        }
    }
}
