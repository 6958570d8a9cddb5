#pragma once

#include "platform/AppActivation.h"
#include "platform/UrlOpener.h"
#include "scan/Notifier.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace quillmoss {

class UserDefaults;

// Whether the first-run flow is still to be shown, from the two stored marks of a finished
// flow; either one alone counts. It also holds what the first-run page's presenter is declared
// over, none before the page services are set.
class OnboardingState final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the app")
    Q_PROPERTY(bool showsOnboarding READ showsOnboarding NOTIFY showsOnboardingChanged)
    Q_PROPERTY(bool hasPageServices READ hasPageServices NOTIFY pageServicesChanged)
    Q_PROPERTY(quillmoss::Notifier *notifier READ notifier NOTIFY pageServicesChanged)
    Q_PROPERTY(quillmoss::AppActivation *activation READ activation NOTIFY pageServicesChanged)
    Q_PROPERTY(quillmoss::UrlOpener *urls READ urls NOTIFY pageServicesChanged)
public:
    // The edition whose What's New a user who just finished the flow has no need to see.
    static constexpr const char *whatsNewEdition = "1.5.2";

    // `defaults` must outlive it.
    explicit OnboardingState(UserDefaults &defaults, QObject *parent = nullptr);

    bool showsOnboarding() const;

    // At start: a user who finished an older flow counts as having dealt with the App
    // Management step too. Writes nothing for a new user.
    static void migrateKeys(UserDefaults &defaults);

    // The flow's finish: the marks, then the automatic-update pass, which reads the first mark.
    Q_INVOKABLE void finish();
    void setAutoUpdatePass(std::function<void()> pass) { m_autoUpdatePass = std::move(pass); }

    // What the first-run page's presenter works with; everything must outlive this state.
    struct PageServices {
        Notifier &notifier;
        AppActivation &activation;
        UrlOpener &urls;
    };
    void setPageServices(PageServices services);
    bool hasPageServices() const { return m_pageServices.has_value(); }
    Notifier *notifier() const { return m_pageServices ? &m_pageServices->notifier : nullptr; }
    AppActivation *activation() const { return m_pageServices ? &m_pageServices->activation : nullptr; }
    UrlOpener *urls() const { return m_pageServices ? &m_pageServices->urls : nullptr; }

Q_SIGNALS:
    void showsOnboardingChanged();
    void pageServicesChanged();

private:
    UserDefaults &m_defaults;
    std::function<void()> m_autoUpdatePass;
    std::optional<PageServices> m_pageServices;
};

} // namespace quillmoss
