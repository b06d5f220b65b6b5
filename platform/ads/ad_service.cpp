/*
 * Simulates an advert provider on a clock that moves only in update(). Placements carry a ready
 * flag and a due time on that clock: initialize() starts their loading, update() turns them ready,
 * show() uses one up for the overlay, and closing the overlay starts its next load. The press
 * functions rely on permissions that update() recomputes from the time the overlay has been open.
 * Outcomes go into a queue that update() empties last, so a listener hears of them after the
 * overlay and placements have settled.
 */
#include "platform/ads/ad_service.h"

#include "platform/log/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// An infinite due time never compares as reached, so update() needs no separate test for
// placements that are not loading.
constexpr double kNotLoading = std::numeric_limits<double>::infinity();
// Frame times add up with rounding errors; ten frames of 0.1 s are one second.
constexpr double kSlack = 1e-6;

struct BehaviourName {
    AdBehaviour behaviour;
    const char* name;
};
// Both lookups below walk this table, so a behaviour without a row here can't be parsed and prints
// as "?".
constexpr BehaviourName kBehaviourNames[] = {
    {AdBehaviour::Ready, "ready"},
    {AdBehaviour::Slow, "slow"},
    {AdBehaviour::Fail, "fail"},
    {AdBehaviour::Never, "never"},
};

} // namespace

std::optional<AdBehaviour> parseAdBehaviour(std::string_view text) {
    for (const auto& b : kBehaviourNames)
        if (text == b.name)
            return b.behaviour;
    return std::nullopt;
}

const char* adBehaviourName(AdBehaviour behaviour) {
    for (const auto& b : kBehaviourNames)
        if (b.behaviour == behaviour)
            return b.name;
    return "?";
}

bool validGameId(std::string_view gameId) {
    return gameId.size() == 7 &&
           std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Scales by height first, then shrinks to the width, keeping the 320:50 shape. 1920 x 1080 gives
// scale 1.5 and a 480 x 75 strip. On 400 x 1280 the scaled width would be 569, so it becomes 400
// and the height 62.5 rounds to 63. Negative sizes count as 0 for the strip.
ScreenRect bannerRect(BannerPosition position, int screenWidth, int screenHeight) {
    const double scale = std::max(0, screenHeight) / 720.0;
    int width = static_cast<int>(std::lround(320.0 * scale));
    int height = static_cast<int>(std::lround(50.0 * scale));
    if (width > screenWidth) {
        width = std::max(0, screenWidth);
        height = static_cast<int>(std::lround(width * 50.0 / 320.0));
    }
    ScreenRect r{0, 0, width, height};
    switch (position) {
    case BannerPosition::TopLeft:
    case BannerPosition::BottomLeft:
        r.x = 0;
        break;
    case BannerPosition::TopCenter:
    case BannerPosition::Center:
    case BannerPosition::BottomCenter:
        r.x = (screenWidth - width) / 2;
        break;
    case BannerPosition::TopRight:
    case BannerPosition::BottomRight:
        r.x = screenWidth - width;
        break;
    }
    switch (position) {
    case BannerPosition::TopLeft:
    case BannerPosition::TopCenter:
    case BannerPosition::TopRight:
        r.y = 0;
        break;
    case BannerPosition::Center:
        r.y = (screenHeight - height) / 2;
        break;
    case BannerPosition::BottomLeft:
    case BannerPosition::BottomCenter:
    case BannerPosition::BottomRight:
        r.y = screenHeight - height;
        break;
    }
    return r;
}

AdListener::~AdListener() {
    if (m_service)
        m_service->removeListener(*this);
}

// Listeners may outlive the service; clearing their back pointers keeps their destructors from
// calling into it.
AdService::~AdService() {
    for (AdListener* l : m_listeners)
        l->m_service = nullptr;
}

// After initialisation, placements still loading start over with the new delay, counted from now.
// The one on the overlay is left alone, because closing it starts its load with the settings of
// that moment. The placement list itself is read only by initialize(), so a changed list has no
// effect later.
void AdService::configure(AdServiceSettings settings) {
    m_settings = std::move(settings);
    if (!m_initialized)
        return;
    for (Placement& p : m_placements)
        if (!p.ready && !(m_overlay.visible && m_overlay.placement == p.def.name))
            startLoading(p);
}

void AdService::initialize(std::string_view gameId, bool testMode) {
    if (m_initialized) {
        log::info("ads: already initialised; the second request is ignored");
        return;
    }
    // This returns before m_initialized is set, so a later call with a valid id can still succeed.
    if (!validGameId(gameId)) {
        log::warn("ads: game id \"{}\" is not seven digits; no adverts", gameId);
        m_reports.push_back({Report::Error, "invalid game id", ShowResult::Failed});
        return;
    }
    m_initialized = true;
    m_testMode = testMode;
    m_placements.clear();
    for (const AdPlacement& def : m_settings.placements) {
        m_placements.push_back(Placement{def});
        startLoading(m_placements.back());
    }
    log::info("ads: simulated service initialised for game {} ({}{}, {} placements)", gameId,
              adBehaviourName(m_settings.behaviour), testMode ? ", test mode" : "", m_placements.size());
}

double AdService::loadDelay() const {
    switch (m_settings.behaviour) {
    case AdBehaviour::Ready:
    case AdBehaviour::Fail:
        return m_settings.readyDelay;
    case AdBehaviour::Slow:
        return m_settings.slowDelay;
    case AdBehaviour::Never:
        break;
    }
    return kNotLoading;
}

// With the clock at 3.0 and a delay of 1.0, the placement is due at 4.0. The delay is fixed here,
// so a settings change needs a new call.
void AdService::startLoading(Placement& p) {
    p.ready = false;
    p.readyAt = m_clock + loadDelay();
}

AdService::Placement* AdService::find(std::string_view name) {
    for (Placement& p : m_placements)
        if (p.def.name == name)
            return &p;
    return nullptr;
}

const AdService::Placement* AdService::find(std::string_view name) const {
    return const_cast<AdService*>(this)->find(name);
}

bool AdService::isReady(std::string_view placement) const {
    const Placement* p = find(placement);
    return p && p->ready;
}

// Queues the error before the failed finish, so a caller waiting for a result gets one even when
// nothing was shown.
void AdService::fail(std::string_view placement, std::string message) {
    log::info("ads: {}", message);
    m_reports.push_back({Report::Error, std::move(message), ShowResult::Failed});
    m_reports.push_back({Report::Finish, std::string(placement), ShowResult::Failed});
}

// Goes round the adverts in order, with one counter shared by overlay and banner. The reference
// points into the settings, or to an empty advert if there are none, so callers copy it at once.
const HouseAdvert& AdService::nextAdvert() {
    static const HouseAdvert none;
    if (m_settings.adverts.empty())
        return none;
    const HouseAdvert& advert = m_settings.adverts[m_nextAdvert % m_settings.adverts.size()];
    ++m_nextAdvert;
    return advert;
}

void AdService::show(std::string_view placement) {
    // An own copy, since the caller may pass a view of the overlay's placement name, which is
    // reset below.
    const std::string name(placement);
    if (!m_initialized)
        return fail(name, "show \"" + name + "\": the service is not initialised");
    Placement* p = find(placement);
    if (!p)
        return fail(name, "show \"" + name + "\": no such placement");
    if (p->def.kind == AdKind::Banner)
        return fail(name, "show \"" + name + "\": a banner is shown with showBanner");
    if (m_overlay.visible)
        return fail(name, "show \"" + name + "\": another advert is showing");
    if (!p->ready)
        return fail(name, "show \"" + name + "\": not ready");
    // Checked before the placement is used up, so it stays ready and the next show fails the same
    // way.
    if (m_settings.behaviour == AdBehaviour::Fail)
        return fail(name, "show \"" + name + "\": the advert could not be played");

    p->ready = false;
    p->readyAt = kNotLoading; // loads the next one once this is closed
    m_overlay = AdOverlay{};
    m_overlay.visible = true;
    m_overlay.placement = name;
    m_overlay.kind = p->def.kind;
    m_overlay.testMode = m_testMode;
    m_overlay.advert = nextAdvert();
    m_overlay.secondsLeft = kAdvertSeconds;
    m_overlayOpenedAt = m_clock;
    m_reports.push_back({Report::Start, name, ShowResult::Finished});
}

void AdService::setBannerPosition(BannerPosition position) {
    m_banner.position = position;
}

// Unlike show(), an error here queues no finish, and a success queues nothing and leaves the
// placement ready. A banner already on screen stays when the request fails.
void AdService::showBanner(std::string_view placement) {
    const std::string name(placement);
    auto error = [&](std::string message) {
        log::info("ads: {}", message);
        m_reports.push_back({Report::Error, std::move(message), ShowResult::Failed});
    };
    if (!m_initialized)
        return error("banner \"" + name + "\": the service is not initialised");
    const Placement* p = find(placement);
    if (!p || p->def.kind != AdKind::Banner)
        return error("banner \"" + name + "\": no such banner placement");
    if (!p->ready)
        return error("banner \"" + name + "\": not ready");
    if (m_settings.behaviour == AdBehaviour::Fail)
        return error("banner \"" + name + "\": the banner could not be loaded");
    // Repeating the request keeps the current advert; after hideBanner() the same request takes
    // the next one.
    if (m_banner.visible && m_banner.placement == name)
        return;
    m_banner.visible = true;
    m_banner.placement = name;
    m_banner.advert = nextAdvert();
}

void AdService::hideBanner() {
    m_banner.visible = false;
}

// A listener belongs to one service at a time, so joining this one leaves the other. Reports
// arrive in order of registration.
void AdService::addListener(AdListener& listener) {
    if (listener.m_service == this)
        return;
    if (listener.m_service)
        listener.m_service->removeListener(listener);
    m_listeners.push_back(&listener);
    listener.m_service = this;
}

void AdService::removeListener(AdListener& listener) {
    if (listener.m_service != this)
        return;
    std::erase(m_listeners, &listener);
    listener.m_service = nullptr;
}

// An interstitial can be skipped from 2 s until the countdown ends at 5 s; from then on only close
// applies. A remainder within kSlack is set to exactly 0.0, which is why the equality test below
// is reliable.
void AdService::refreshOverlay() {
    if (!m_overlay.visible)
        return;
    const double elapsed = m_clock - m_overlayOpenedAt;
    m_overlay.secondsLeft = kAdvertSeconds - elapsed > kSlack ? kAdvertSeconds - elapsed : 0.0;
    m_overlay.closeAllowed = m_overlay.secondsLeft == 0.0;
    m_overlay.skipAllowed =
        m_overlay.kind == AdKind::Interstitial && elapsed + kSlack >= kSkipAfter && !m_overlay.closeAllowed;
}

void AdService::closeOverlay(ShowResult result) {
    // Copied first, because the reset on the next line clears the name.
    const std::string name = m_overlay.placement;
    m_overlay = AdOverlay{};
    if (Placement* p = find(name))
        startLoading(*p);
    m_reports.push_back({Report::Finish, name, result});
}

bool AdService::pressSkip() {
    if (!m_overlay.visible || !m_overlay.skipAllowed)
        return false;
    closeOverlay(ShowResult::Skipped);
    return true;
}

bool AdService::pressClose() {
    if (!m_overlay.visible || !m_overlay.closeAllowed)
        return false;
    closeOverlay(ShowResult::Finished);
    return true;
}

bool AdService::pressBack() {
    if (!m_overlay.visible)
        return false;
    closeOverlay(m_overlay.closeAllowed ? ShowResult::Finished : ShowResult::Skipped);
    return true;
}

// A zero, negative or non-finite step leaves the clock alone, but due placements and queued
// reports are still handled.
void AdService::update(double seconds) {
    if (std::isfinite(seconds) && seconds > 0.0)
        m_clock += seconds;
    for (Placement& p : m_placements)
        if (!p.ready && m_clock + kSlack >= p.readyAt) {
            p.ready = true;
            p.readyAt = kNotLoading;
            m_reports.push_back({Report::Ready, p.def.name, ShowResult::Finished});
        }
    refreshOverlay();

    // Reports raised by the listeners themselves wait for the next update.
    m_delivering.clear();
    // Callbacks may call show() and so add to m_reports; the swap keeps the list being walked
    // unchanged.
    m_delivering.swap(m_reports);
    for (const Report& r : m_delivering) {
        // Taken afresh for each report, so a listener added by a callback hears the next report
        // but not this one. The pointer is looked up in the live list before use, as an earlier
        // callback may have destroyed that listener.
        m_listenerSnapshot.assign(m_listeners.begin(), m_listeners.end());
        for (AdListener* l : m_listenerSnapshot) {
            if (std::find(m_listeners.begin(), m_listeners.end(), l) == m_listeners.end())
                continue; // removed by an earlier callback
            switch (r.kind) {
            case Report::Ready:
                l->onAdsReady(r.text);
                break;
            case Report::Error:
                l->onAdsError(r.text);
                break;
            case Report::Start:
                l->onAdsStart(r.text);
                break;
            case Report::Finish:
                l->onAdsFinish(r.text, r.result);
                break;
            }
        }
    }
    m_delivering.clear();
}

} // namespace eng
