/*
 * Keeps the sharing answer and its device key together in the player's options; sharing counts as
 * on only with both a yes and a valid key, and no answer counts as no.
 */
#include "profile/OnlineSharing.h"

#include "platform/core/Log.h"
#include "platform/core/SystemRandom.h"
#include "profile/PlayerOptions.h"
#include "services/BoardClient.h"

namespace qmx {

bool OnlineSharing::BoardGiven() {
    return BoardClient::Get() != nullptr;
}

bool OnlineSharing::Asked() {
    return PlayerOptions::Get().onlineShare.has_value();
}

bool OnlineSharing::Sharing() {
    const PlayerOptions& o = PlayerOptions::Get();
    return o.onlineShare.value_or(false) && IsDeviceKey(o.onlineDevice);
}

void OnlineSharing::Answer(bool share) {
    PlayerOptions& o = PlayerOptions::Get();
    o.onlineShare = share;
    if (share && !IsDeviceKey(o.onlineDevice)) {
        o.onlineDevice = SystemRandomHex(16);
        // Checked again because a yes without a usable key must become a no before the options are
        // saved.
        if (!IsDeviceKey(o.onlineDevice)) {
            Log::Error("The system's random generator failed: no device key, nothing is shared");
            o.onlineDevice.clear();
            o.onlineShare = false;
        }
    }
    o.Save();
    // Runs after a no as well: a key made earlier stays and is handed on.
    if (BoardClient* client = BoardClient::Get()) client->SetDevice(o.onlineDevice);
}

void OnlineSharing::Forget() {
    PlayerOptions& o = PlayerOptions::Get();
    o.onlineShare.reset();
    o.onlineDevice.clear();
    o.Save();
}

}  // namespace qmx
