#pragma once

#include <QObject>

#include <functional>
#include <optional>

namespace quillmoss {

class AppActivation;
class Notifier;
class UrlOpener;
class UserDefaults;

// Whether the first-run flow is still to be shown, from the two stored marks of a finished
// flow; either one alone counts.
class OnboardingState final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsOnboarding READ showsOnboarding NOTIFY showsOnboardingChanged)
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
    void setPageServices(PageServices services) { m_pageServices.emplace(services); }
    // The presenter of one first-run page, which dies with it; none before the page services
    // are set (the page then does nothing).
    Q_INVOKABLE QObject *presenterFor(QObject *page);

Q_SIGNALS:
    void showsOnboardingChanged();

private:
    UserDefaults &m_defaults;
    std::function<void()> m_autoUpdatePass;
    std::optional<PageServices> m_pageServices;
};

} // namespace quillmoss
