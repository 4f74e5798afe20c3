#pragma once
// "Magnet": while active, every frame fruit (never premium) within a box of half size
// (20, 1, 1) around the character is taken off the track and handed to the collider, which
// pulls it in and collects it. The query writes into a buffer made once with the component.
#include <array>
#include <glm/glm.hpp>

#include "character/Consumable.h"

namespace qmx {

class Collider;

class CoinMagnet : public Consumable {
    QMX_COMPONENT(CoinMagnet)
    static constexpr glm::vec3 k_HalfExtentsBox{20.0f, 1.0f, 1.0f};
    static constexpr unsigned k_LayerMask = 256;  // layer 8 only: the pickups
    static constexpr int k_MaxResults = 20;

    ConsumableType GetConsumableType() const override { return ConsumableType::COIN_MAG; }
    std::string GetConsumableName() const override { return "Magnet"; }
    int32_t GetPrice() const override { return 250; }
    int32_t GetPremiumCost() const override { return 0; }
    void Tick(CharacterInputController& controller) override;

    static void DeclareSettings(Settings<CoinMagnet>& s) { DeclareConsumable(s); }

private:
    std::array<Collider*, k_MaxResults> returnColls{};
};

}  // namespace qmx
