/*
 * Finds the fruit near the character and passes it on: coins hit by a box query are reparented to
 * the controller and appended to the collider's `magnetCoins`. That list doubles as the record of
 * what has already been taken.
 */
#include "character/CoinMagnet.h"

#include <algorithm>

#include "character/CharacterCollider.h"

#include "character/CharacterInputController.h"
#include "character/Coin.h"
#include "platform/core/Entity.h"
#include "platform/data/ComponentType.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace qmx {

QMX_REGISTER_COMPONENT(CoinMagnet)

void CoinMagnet::Tick(CharacterInputController& controller) {
    // This may end the power-up, yet the pull below still runs for that last frame.
    Consumable::Tick(controller);
    CharacterCollider* collider = controller.characterCollider.Get();
    if (!collider) return;
    Entity* node = collider->GetEntity();
    int n = Physics::OverlapBox(node->Position(), k_HalfExtentsBox, node->Rotation(),
                                returnColls.data(), k_MaxResults, k_LayerMask);
    std::vector<Ref<Entity>>& pulled = collider->magnetCoins;
    for (int i = 0; i < n; ++i) {
        Entity* e = returnColls[i]->GetEntity();
        Coin* coin = e->GetComponent<Coin>();
        if (!coin || coin->isPremium) continue;
        // A coin handed over earlier can still lie inside the box; without this test it would be
        // listed again every frame.
        if (std::any_of(pulled.begin(), pulled.end(),
                        [e](const Ref<Entity>& r) { return r.Get() == e; }))
            continue;
        // Off the track: it no longer travels with its segment.
        e->SetParent(controller.GetEntity(), true);
        pulled.emplace_back(e);
    }
}

}  // namespace qmx
