// The ad service: initialise with a game id, placement readiness, show, banner, and listeners told
// ready, error, start and finish. The provider is local and simulated: placements become ready after a
// delay, a shown advert is a full-screen house advert with a countdown, the banner a strip on screen.
// No network, no tracking; nothing about the player is logged or kept. Everything runs on the main
// thread: reports are queued and delivered at the next update().
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// How the simulated provider behaves, so every branch of a reward flow can be reached.
enum class AdBehaviour {
    Ready, // placements ready after readyDelay; adverts play
    Slow,  // as Ready, after slowDelay
    Fail,  // placements report ready, but every show fails
    Never, // nothing ever becomes ready
};
std::optional<AdBehaviour> parseAdBehaviour(std::string_view text);
const char* adBehaviourName(AdBehaviour behaviour);

enum class AdKind { Interstitial, Rewarded, Banner };
enum class ShowResult { Failed, Skipped, Finished };
enum class BannerPosition { TopLeft, TopCenter, TopRight, Center, BottomLeft, BottomCenter, BottomRight };

struct AdPlacement {
    std::string name;
    AdKind kind = AdKind::Interstitial;
};

// What the house advert shows: one of the game's own offers.
struct HouseAdvert {
    std::string title;
    std::string text;
};

struct AdServiceSettings {
    AdBehaviour behaviour = AdBehaviour::Ready;
    double readyDelay = 1.0;
    double slowDelay = 12.0;
    // The identifier this game is registered under; the game passes it to initialize().
    std::string gameId = "1000000";
    std::vector<AdPlacement> placements;
    std::vector<HouseAdvert> adverts;
};

// A game id is seven decimal digits.
bool validGameId(std::string_view gameId);

// Receives the service's reports. Unregisters itself when destroyed.
class AdListener {
public:
    virtual void onAdsReady(const std::string& placement) { (void)placement; }
    virtual void onAdsError(const std::string& message) { (void)message; }
    virtual void onAdsStart(const std::string& placement) { (void)placement; }
    virtual void onAdsFinish(const std::string& placement, ShowResult result) {
        (void)placement;
        (void)result;
    }

protected:
    AdListener() = default;
    AdListener(const AdListener&) = delete;
    AdListener& operator=(const AdListener&) = delete;
    virtual ~AdListener();

private:
    friend class AdService;
    class AdService* m_service = nullptr;
};

// The full-screen advert, as the UI draws it.
struct AdOverlay {
    bool visible = false;
    std::string placement;
    AdKind kind = AdKind::Interstitial;
    bool testMode = false;
    HouseAdvert advert;
    double secondsLeft = 0.0;  // countdown shown
    bool skipAllowed = false;  // interstitial, once kSkipAfter has passed
    bool closeAllowed = false; // the countdown has run out
};

// The banner strip.
struct AdBanner {
    bool visible = false;
    BannerPosition position = BannerPosition::BottomCenter;
    std::string placement;
    HouseAdvert advert;
};

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};
// Where the banner strip goes on a screen of that size: a 320 x 50 strip scaled with the screen height
// (720 lines = 1), never wider than the screen.
ScreenRect bannerRect(BannerPosition position, int screenWidth, int screenHeight);

class AdService {
public:
    static constexpr double kAdvertSeconds = 5.0;
    static constexpr double kSkipAfter = 2.0;

    AdService() = default;
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // Before initialize(); later calls change the behaviour but keep what is already ready.
    void configure(AdServiceSettings settings);
    const AdServiceSettings& settings() const { return m_settings; }

    // Once; an id that is not seven digits is reported as an error and nothing becomes ready.
    void initialize(std::string_view gameId, bool testMode);
    bool isInitialized() const { return m_initialized; }
    bool isReady(std::string_view placement) const;
    // Opens the advert of a ready interstitial or rewarded placement; otherwise reports an error and a
    // failed finish.
    void show(std::string_view placement);
    void setBannerPosition(BannerPosition position);
    void showBanner(std::string_view placement);
    // Hides the banner; showBanner() brings it back.
    void hideBanner();

    void addListener(AdListener& listener);
    void removeListener(AdListener& listener);

    // Advances the provider's clock (real seconds: adverts count down while the game is paused) and
    // delivers the queued reports.
    void update(double seconds);

    const AdOverlay& overlay() const { return m_overlay; }
    const AdBanner& banner() const { return m_banner; }

    // The overlay's controls, pressed by the UI (and tests). Each returns whether it was available.
    // Skip: interstitial after kSkipAfter, finishes Skipped. Close: once the countdown has run out,
    // finishes Finished. Back (Escape / the back button): leaves at once, Skipped unless it had run out.
    bool pressSkip();
    bool pressClose();
    bool pressBack();

private:
    struct Placement {
        AdPlacement def;
        bool ready = false;
        double readyAt = 0.0; // on the provider clock; infinity when not loading
    };
    struct Report {
        enum Kind { Ready, Error, Start, Finish } kind;
        std::string text; // placement, or the error message
        ShowResult result = ShowResult::Failed;
    };

    Placement* find(std::string_view name);
    const Placement* find(std::string_view name) const;
    double loadDelay() const;
    void startLoading(Placement& p);
    void fail(std::string_view placement, std::string message);
    void closeOverlay(ShowResult result);
    void refreshOverlay();
    const HouseAdvert& nextAdvert();

    AdServiceSettings m_settings;
    std::vector<Placement> m_placements;
    bool m_initialized = false;
    bool m_testMode = false;
    double m_clock = 0.0;
    double m_overlayOpenedAt = 0.0;
    std::size_t m_nextAdvert = 0;
    AdOverlay m_overlay;
    AdBanner m_banner;
    std::vector<Report> m_reports;
    std::vector<Report> m_delivering;
    std::vector<AdListener*> m_listeners;
    std::vector<AdListener*> m_listenerSnapshot;
};

} // namespace eng
