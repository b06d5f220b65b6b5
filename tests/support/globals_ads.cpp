/*
 * Registers a reset that clears the advert singletons and their created flags, without deleting
 * any object.
 */
#include "ads/ad_overlay.h"
#include "ads/ads_handler.h"
#include "support/globals.h"

namespace game {
namespace {

const GlobalsReset adsReset([] {
    AdsHandler::instace = nullptr;
    AdsHandler::b_AdsHandlerCreated = false;
    AdOverlayView::instance = nullptr;
    AdOverlayView::b_AdOverlayCreated = false;
});

} // namespace
} // namespace game
